#include "ui/template_dialog.h"

#include <QFontMetrics>

#include "ui/icons.h"

namespace ui {

TemplateDialog::TemplateDialog(const Template& t, QWidget* owner)
    : QDialog(owner), DialogItems(WithDialogFont(this), t), owner_(owner) {
  setWindowTitle(QString::fromUtf8(t.caption.data(), static_cast<qsizetype>(t.caption.size())));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(SizeForCaption());
  setModal(true);
  SetCommandHandler([this](int id) {
    if (id == kIdOk) Ok();
    else if (id == kIdCancel) Cancel();
    else Command(id);
  });
}

QSize TemplateDialog::SizeForCaption() {
  QSize size = ClientSize();
  // A title bar's bold caption beside the window's icon and three buttons: a dialog
  // narrower than that widens, its controls moved together to stay centred.
  QFont bold = font();
  bold.setBold(true);
  QFontMetrics metrics(bold);
  // Window managers draw the caption in a font of their own, often larger: a tenth more.
  int need = metrics.horizontalAdvance(windowTitle()) * 11 / 10 + kTitleBarRoom * metrics.height();
  int extra = need - size.width();
  if (extra <= 0) return size;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->move(child->pos() + QPoint(extra / 2, 0));
  return QSize(need, size.height());
}

int TemplateDialog::Execute() {
  if (!set_up_) {
    set_up_ = true;
    SetupWindow();
  }
  return exec();
}

void TemplateDialog::showEvent(QShowEvent* e) {
  if (!set_up_) {
    set_up_ = true;
    SetupWindow();
  }
  if (!placed_) Place();
  QDialog::showEvent(e);
}

void TemplateDialog::Place() {
  placed_ = true;
  QPoint at(UnitsToPixelsX(GetTemplate().x, Units()), UnitsToPixelsY(GetTemplate().y, Units()));
  if (owner_) at = owner_->mapToGlobal(at);
  move(at);
}

}  // namespace ui

#include "ui/template_dialog.h"

#include "ui/icons.h"

namespace ui {

TemplateDialog::TemplateDialog(const Template& t, QWidget* owner)
    : QDialog(owner), DialogItems(WithDialogFont(this), t), owner_(owner) {
  setWindowTitle(QString::fromUtf8(t.caption.data(), static_cast<qsizetype>(t.caption.size())));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(ClientSize());
  setModal(true);
  SetCommandHandler([this](int id) {
    if (id == kIdOk) Ok();
    else if (id == kIdCancel) Cancel();
    else Command(id);
  });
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

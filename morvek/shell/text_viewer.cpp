/*
 * Reads a whole file into memory and shows it in a read-only text window. The window keeps its own
 * copy, so later changes to the file do not appear in it, and no window is made when the file
 * cannot be opened.
 */
#include "morvek/shell/text_viewer.h"

#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>

namespace morvek {

namespace {
constexpr int kWidth = 720;
constexpr int kHeight = 480;
}  // namespace

bool ShowTextFile(QWidget* owner, const QString& host_path) {
  QFile file(host_path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QString text = QString::fromLocal8Bit(file.readAll());
  text.remove(QLatin1Char('\r'));  // the log is written with CR LF
  auto* view = new QPlainTextEdit(owner);
  // With a parent the view would be drawn inside owner; this flag makes it a separate window while
  // owner still deletes it.
  view->setWindowFlags(Qt::Window);
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->setObjectName(QStringLiteral("textViewer"));
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view->setPlainText(text);
  view->setWindowTitle(host_path);
  view->resize(kWidth, kHeight);
  view->show();
  view->raise();
  view->activateWindow();
  return true;
}

}  // namespace morvek

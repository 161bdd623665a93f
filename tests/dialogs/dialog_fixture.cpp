/*
 * Gives each dialog test its own settings file and drives the dialog with simulated mouse and key
 * events. A SettingsDir has to exist before the dialog is opened, since it points WINDIR at a
 * temporary directory that lasts only as long as the object. The test then opens the dialog,
 * clicks and types by control id, and compares Entries() with Expect(), or Bytes() with the text
 * it wrote. A helper that cannot find its control or write the file ends the program through
 * qFatal.
 */
#include "tests/dialogs/dialog_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace dlgtest {

SettingsDir::SettingsDir() {
  // The variable belongs to the whole process, so the SettingsDir made last decides where settings
  // are looked for.
  qputenv("WINDIR", dir_.path().toLocal8Bit());
  path_ = dir_.path().toStdString() + "/MORVEK.INI";
}

std::string SettingsDir::Bytes() const {
  QFile f(QString::fromStdString(path_));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

void SettingsDir::Write(std::string_view text) const {
  QFile f(QString::fromStdString(path_));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write settings");
  f.write(text.data(), static_cast<qint64>(text.size()));
}

std::vector<std::string> SettingsDir::Entries() const {
  std::vector<std::string> out;
  std::string section;
  for (const QByteArray& raw : QByteArray::fromStdString(Bytes()).split('\n')) {
    QByteArray line = raw;
    if (line.endsWith('\r')) line.chop(1);
    // Trimming serves this test only; the entry itself keeps its blanks, which padded values
    // depend on.
    if (line.trimmed().isEmpty()) continue;
    if (line.startsWith('[')) {
      // For "[SYSTEM]" the bracket is at 7, so 6 characters are taken from position 1.
      section = line.mid(1, line.indexOf(']') - 1).toStdString();
      continue;
    }
    out.push_back(section + " " + line.toStdString());
  }
  return out;
}

void SettingsDir::SetReadOnly(bool read_only) const {
  QFile::setPermissions(QString::fromStdString(path_),
                        read_only ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                  : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

void Open(QWidget& dialog) {
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) qWarning("dialog not exposed");
}

void Click(const ui::DialogItems& items, int id) {
  QWidget* w = items.Item(id);
  if (!w) qFatal("no control %d", id);
  // Clicks near the left edge because a check box can be wider than its label, and a click past
  // the label would not toggle it.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
}

void Type(const ui::DialogItems& items, int id, std::string_view text) {
  auto* edit = qobject_cast<QLineEdit*>(items.Item(id));
  if (!edit) qFatal("control %d is no edit field", id);
  edit->setFocus();
  edit->selectAll();
  // The explicit Delete empties the field even when text is empty and no key follows.
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void PressEscape(QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }

void AddFilteredAllRows() {
  QTest::addColumn<bool>("filtered");
  QTest::addColumn<bool>("all");
  QTest::newRow("both off") << false << false;
  QTest::newRow("filtered on") << true << false;
  QTest::newRow("all on") << false << true;
  QTest::newRow("both on") << true << true;
}

std::vector<std::string> Expect(std::string_view section,
                                std::initializer_list<std::pair<const char*, const char*>> kv) {
  std::vector<std::string> out;
  for (const auto& [k, v] : kv) out.push_back(std::string(section) + " " + k + "=" + v);
  return out;
}

}  // namespace dlgtest

#pragma once
// What the dialog tests share: a private settings directory per test ($WINDIR under a
// temporary directory), the settings file as bytes and as its entries in file order, and
// the operator's hands on a dialog (open, click, type, OK, Cancel).
#include <QTemporaryDir>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog_items.h"

namespace dlgtest {

class SettingsDir {
 public:
  SettingsDir();
  // MORVEK.INI as it stands; "" when there is none.
  std::string Bytes() const;
  void Write(std::string_view text) const;
  // "SECTION Key=Value" for every entry, in file order.
  std::vector<std::string> Entries() const;
  // Makes the file read-only (no one may write it) or writable again.
  void SetReadOnly(bool read_only) const;

 private:
  QTemporaryDir dir_;
  std::string path_;
};

// Shows a dialog without blocking (its set-up loads the settings) and waits for it.
void Open(QWidget& dialog);
// A mouse click on control id (a check box toggles, a radio selects itself).
void Click(const ui::DialogItems& items, int id);
// Replaces the contents of edit field id by typing text into it.
void Type(const ui::DialogItems& items, int id, std::string_view text);
void PressEscape(QWidget& dialog);

// The rows of a purge dialog's enabling test: the bools "filtered" and "all", each of the
// four ways the two purge check boxes can stand.
void AddFilteredAllRows();

// "SECTION Key=Value" entries, for comparing with Entries().
std::vector<std::string> Expect(std::string_view section,
                                std::initializer_list<std::pair<const char*, const char*>> kv);

}  // namespace dlgtest

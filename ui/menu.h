#pragma once
// A menu resource as data: a flat table in display order, each entry with its depth.
// An entry with an id is a command; an entry without an id (0) is a popup whose items
// follow it one level deeper; an entry with empty text is a separator line.
#include <QMenuBar>
#include <functional>
#include <map>
#include <span>
#include <string_view>

class QAction;

namespace ui {

struct MenuEntry {
  int depth;              // 0: the menu bar; 1: a popup of the bar; 2: a popup of that...
  std::string_view text;  // "&" marks the access key; empty: separator
  int id = 0;             // command id; 0 for popups and separators
};

// Fills bar from the table. Each command calls on_command with its id. Returns the
// commands' actions by id (to grey or check them).
std::map<int, QAction*> BuildMenuBar(QMenuBar* bar, std::span<const MenuEntry> entries,
                                     std::function<void(int id)> on_command);

}  // namespace ui

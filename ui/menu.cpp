/*
 * Builds a menu bar in one pass over a flat table, using a stack of open popups in place of a
 * tree: each entry's depth cuts the stack back to its ancestors, and the last one left receives
 * the entry.
 */
#include "ui/menu.h"

#include <QAction>
#include <QMenu>
#include <vector>

namespace ui {

std::map<int, QAction*> BuildMenuBar(QMenuBar* bar, std::span<const MenuEntry> entries,
                                     std::function<void(int id)> on_command) {
  std::map<int, QAction*> actions;
  // menus[d]: the open popup at depth d + 1 (menus[0] holds the items of depth 1).
  std::vector<QMenu*> menus;
  for (const MenuEntry& e : entries) {
    QString text = QString::fromUtf8(e.text.data(), static_cast<qsizetype>(e.text.size()));
    // Two open popups are cut to one by an entry of depth 1. A skipped level pads the stack with
    // nulls, which the test below catches. Depth must not be negative.
    menus.resize(static_cast<size_t>(e.depth));
    QMenu* parent = e.depth > 0 ? menus[static_cast<size_t>(e.depth - 1)] : nullptr;
    if (e.depth > 0 && !parent) continue;  // malformed table: no popup to hold it
    if (e.text.empty()) {
      if (parent) parent->addSeparator();
      continue;
    }
    if (e.id == 0) {
      QMenu* popup = parent ? parent->addMenu(text) : bar->addMenu(text);
      menus.push_back(popup);
      continue;
    }
    QAction* action = parent ? parent->addAction(text) : bar->addAction(text);
    int id = e.id;
    QObject::connect(action, &QAction::triggered, bar, [on_command, id] {
      if (on_command) on_command(id);
    });
    // If an id repeats, the map keeps the last action, though each one still calls on_command.
    actions[id] = action;
  }
  return actions;
}

}  // namespace ui

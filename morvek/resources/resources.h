#pragma once
// The main program's resources: the "MORVEK" template (the main window's client), the
// "MAINMENU" menu and the icons "MORVEK1" (the frame) and "MORVEK2" (the picture).
#include <span>

#include "morvek/resources/resource_ids.h"
#include "ui/dialog_template.h"
#include "ui/menu.h"

namespace morvek {

extern const ui::Template kMorvekTemplate;
extern const std::span<const ui::MenuEntry> kMainMenu;

// Registers MORVEK1 and MORVEK2 with ui::RegisterIcon (once at start; tests too).
void RegisterMorvekIcons();

}  // namespace morvek

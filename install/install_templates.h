#pragma once
// The installer's two templates: the welcome window and the directories dialog.
#include "ui/dialog_template.h"

namespace install {

// Button and field ids.
inline constexpr int kIdProceed = 101;  // also Install in the directories dialog
inline constexpr int kIdAbort = 3;
inline constexpr int kFieldQrdDir = 201;
inline constexpr int kFieldHarDir = 202;
inline constexpr int kFieldMorDir = 203;
inline constexpr int kFieldBuDir = 204;

extern const ui::Template kWelcome;
extern const ui::Template kDirectories;

// Registers the icon INSTALL (the welcome window's).
void RegisterInstallIcon();

}  // namespace install

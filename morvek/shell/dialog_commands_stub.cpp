// Placeholders for the Configure and Help commands until the dialogs are built.
#include "morvek/shell/dialog_commands.h"

namespace morvek {

bool DialogCommandsAvailable() { return false; }

void OpenSchedulerDialog(TMorvek&) {}
void OpenSysEventDialog(TMorvek&) {}
void OpenMessageDialog(TMorvek&) {}
void OpenFileDialog(TMorvek&) {}
void OpenBackupDialog(TMorvek&) {}
void OpenLogDialog(TMorvek&) {}
void OpenBBSDialog(TMorvek&) {}
void HelpContents(TMorvek&) {}
void HelpOnHelp(TMorvek&) {}
void OpenAboutBox(TMorvek&) {}
void CloseHelp() {}

}  // namespace morvek

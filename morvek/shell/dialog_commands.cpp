// The Configure and Help commands of the main window: the settings dialogs, the about box
// and the help viewer, owned by TMorvek.
#include "morvek/shell/dialog_commands.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/dialogs/open_settings_dialog.h"
#include "morvek/shell/tmorvek.h"

namespace morvek {

namespace {

void Open(TMorvek& w, SettingsDialogKind kind) { OpenSettingsDialog(w.Host(), &w, kind); }

}  // namespace

bool DialogCommandsAvailable() { return true; }

void OpenSchedulerDialog(TMorvek& w) { Open(w, SettingsDialogKind::kScheduler); }
void OpenSysEventDialog(TMorvek& w) { Open(w, SettingsDialogKind::kSystemEvents); }
void OpenMessageDialog(TMorvek& w) { Open(w, SettingsDialogKind::kMessagePurge); }
void OpenFileDialog(TMorvek& w) { Open(w, SettingsDialogKind::kFilePurge); }
void OpenBackupDialog(TMorvek& w) { Open(w, SettingsDialogKind::kBackup); }
void OpenLogDialog(TMorvek& w) { Open(w, SettingsDialogKind::kLog); }
void OpenBBSDialog(TMorvek& w) { Open(w, SettingsDialogKind::kBBS); }
void HelpContents(TMorvek& w) { HelpViewer::ShowContents(&w); }
void HelpOnHelp(TMorvek& w) { HelpViewer::ShowUsingHelp(&w); }
void OpenAboutBox(TMorvek& w) { RunAboutBox(&w); }
void CloseHelp() { HelpViewer::Quit(); }

}  // namespace morvek

#pragma once
// The Configure and Help commands. Each opener follows the dialog pattern (the busy test,
// the status text, the modal dialog, CheckDataDirectory after the BBS dialog); the help
// commands talk to the help viewer. Their menu items are greyed while
// DialogCommandsAvailable() is false.
namespace morvek {

class TMorvek;

bool DialogCommandsAvailable();

void OpenSchedulerDialog(TMorvek& w);  // 1102 TCnfSchdDlg
void OpenSysEventDialog(TMorvek& w);   // 1103 TCnfEvntDlg
void OpenMessageDialog(TMorvek& w);    // 1104 TCnfMessageDlg
void OpenFileDialog(TMorvek& w);       // 1105 TCnfFileDlg
void OpenBackupDialog(TMorvek& w);     // 1106 TCnfBUDlg
void OpenLogDialog(TMorvek& w);        // 1107 TCnfLogDlg
void OpenBBSDialog(TMorvek& w);        // 1108 TCnfBBSDlg, then CheckDataDirectory
void HelpContents(TMorvek& w);         // 1131
void HelpOnHelp(TMorvek& w);           // 1132
void OpenAboutBox(TMorvek& w);         // 1134 ABOUTDLG

// CloseMainWindow's help-quit request: closes the help viewer if it is open.
void CloseHelp();

}  // namespace morvek

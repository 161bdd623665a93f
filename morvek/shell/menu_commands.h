#pragma once
// The main window's commands: every item of MAINMENU and the cancel key (2), with the
// busy rule (1102-1112 do nothing while a run is busy) and the close routes.
namespace morvek {

class TMorvek;

// Carries out command id (the busy rule first). Unknown ids and 1115 do nothing.
void MenuCommand(TMorvek& w, int id);
// False for the commands whose handler is not there yet (their menu items are greyed).
bool IsCommandAvailable(int id);

// The close routes.
void ExitRoute(TMorvek& w);           // Exit (1101) and the cancel key (2)
void WindowSystemClose(TMorvek& w);   // a close request of the window system
void HaltCommand(TMorvek& w);         // Halt! (1113)
void ViewLog(TMorvek& w);             // View Log (1112)
void ViewReport(TMorvek& w);          // View Report (1135): BUDir's report page
void HaltAction(TMorvek& w);          // Halt Action (1130)

}  // namespace morvek

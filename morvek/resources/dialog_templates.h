#pragma once
// The templates of the seven settings dialogs and of the about box, in resource order
// (the Tab order). Positions and sizes in dialog units; the dialogs open at 20, 20 from
// the owner's client area, the about box at 50, 50.
#include "ui/dialog_template.h"

namespace morvek {

extern const ui::Template kSchedulerDlg;  // "SCHEDULERDLG"
extern const ui::Template kSysEventDlg;   // "SYSEVENTDLG"
extern const ui::Template kMessageDlg;    // "MESSAGEDLG"
extern const ui::Template kFileDlg;       // "FILEDLG"
extern const ui::Template kBackupDlg;     // "BACKUPDLG"
extern const ui::Template kLoggingDlg;    // "LOGGINGDLG"
extern const ui::Template kBBSInfoDlg;    // "BBSINFODLG"
extern const ui::Template kAboutDlg;      // "ABOUTDLG"

}  // namespace morvek

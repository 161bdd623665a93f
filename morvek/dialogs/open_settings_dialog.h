#pragma once
// The openers of the Configure menu and the about box. Toolkit side of the commands: the
// main window's command handlers call these with itself as the owner and its host.
#include "morvek/host/host.h"

class QWidget;

namespace morvek {

enum class SettingsDialogKind {
  kScheduler,
  kSystemEvents,
  kMessagePurge,
  kFilePurge,
  kBackup,
  kLog,
  kBBS
};

// OpenSettingsDialog: nothing at all while busy_flag is set; otherwise the dialog's status
// text into control 152, the dialog run modally (owner: owner, placed from its client
// area), and after the BBS dialog, closed either way, CheckDataDirectory.
void OpenSettingsDialog(Shell& host, QWidget* owner, SettingsDialogKind kind);

// The about box ABOUTDLG, modal; opens whether or not a run is busy.
void RunAboutBox(QWidget* owner);

}  // namespace morvek

/*
 * Turns a dialog kind into a status text and a dialog object, then runs that dialog modally while
 * it does its own loading and saving. Two switches over the same enum supply the pieces, so a new
 * kind needs a case in both. The about box takes a separate path, with no status text and no busy
 * test.
 */
#include "morvek/dialogs/open_settings_dialog.h"

#include <memory>

#include "morvek/dialogs/dialog_texts.h"
#include "morvek/dialogs/bbsinfo_dlg.h"
#include "morvek/dialogs/backup_dlg.h"
#include "morvek/dialogs/sysevent_dlg.h"
#include "morvek/dialogs/file_dlg.h"
#include "morvek/dialogs/logging_dlg.h"
#include "morvek/dialogs/message_dlg.h"
#include "morvek/dialogs/scheduler_dlg.h"
#include "morvek/host/run_control.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/service/check_data_directory.h"

namespace morvek {

namespace {

std::string_view StatusText(SettingsDialogKind kind) {
  switch (kind) {
    case SettingsDialogKind::kScheduler: return text::kCnfScheduler;
    case SettingsDialogKind::kSystemEvents: return text::kCnfSysEvent;
    case SettingsDialogKind::kMessagePurge: return text::kCnfMessage;
    case SettingsDialogKind::kFilePurge: return text::kCnfFile;
    case SettingsDialogKind::kBackup: return text::kCnfBackup;
    case SettingsDialogKind::kLog: return text::kCnfLog;
    case SettingsDialogKind::kBBS: return text::kCnfBBS;
  }
  return {};
}

// The caller owns the result. Only the Scheduler dialog gets the host, because it changes the
// running event time through it.
std::unique_ptr<SettingsDialog> MakeDialog(Shell& host, QWidget* owner, SettingsDialogKind kind) {
  switch (kind) {
    case SettingsDialogKind::kScheduler: return std::make_unique<TCnfSchdDlg>(owner, host);
    case SettingsDialogKind::kSystemEvents: return std::make_unique<TCnfEvntDlg>(owner);
    case SettingsDialogKind::kMessagePurge: return std::make_unique<TCnfMessageDlg>(owner);
    case SettingsDialogKind::kFilePurge: return std::make_unique<TCnfFileDlg>(owner);
    case SettingsDialogKind::kBackup: return std::make_unique<TCnfBUDlg>(owner);
    case SettingsDialogKind::kLog: return std::make_unique<TCnfLogDlg>(owner);
    case SettingsDialogKind::kBBS: return std::make_unique<TCnfBBSDlg>(owner);
  }
  // OpenSettingsDialog uses the pointer without a test, so every kind must have a case above.
  return nullptr;
}

}  // namespace

void OpenSettingsDialog(Shell& host, QWidget* owner, SettingsDialogKind kind) {
  // Tested before ShowStatus, so a refused command leaves the status text as it was.
  if (run_state.busy_flag) return;
  host.ShowStatus(StatusText(kind));
  {
    // The inner scope destroys the dialog before the data directory is checked.
    std::unique_ptr<SettingsDialog> dialog = MakeDialog(host, owner, kind);
    dialog->Execute();
  }
  if (kind == SettingsDialogKind::kBBS) CheckDataDirectory(host);
}

void RunAboutBox(QWidget* owner) {
  ui::TemplateDialog about(kAboutDlg, owner);
  about.Execute();
}

}  // namespace morvek

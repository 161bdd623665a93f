#include "morvek/dialogs/backup_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace id = morvek::backup_ids;

namespace morvek {

namespace {

constexpr Binding kBindings[] = {
    CheckKey(section::EVENTS, key::BuQRDs, id::kBuQRDs),
    CheckKey(section::EVENTS, key::BuSCRs, id::kBuSCRs),
    EditKey(section::SYSTEM, key::BUDir, id::kBUDir),
    EditKey(section::SYSTEM, key::SCRDir, id::kSCRDir),
};

constexpr int kMasters[] = {id::kBuQRDs, id::kBuSCRs};

}  // namespace

TCnfBUDlg::TCnfBUDlg(QWidget* owner)
    : SettingsDialog(kBackupDlg, owner, kBindings, {}, kMasters, kHelpGeneral) {}

void TCnfBUDlg::UpdateEnabling() {
  // The mirror runs only after the event's backup, so it is set up only with the backup on.
  bool backup = IsButtonChecked(id::kBuQRDs);
  EnableItems({id::kBUDir, id::kBuSCRs, id::kBackupDirText}, backup);
  EnableItem(id::kSCRDir, backup && IsButtonChecked(id::kBuSCRs));
}

}  // namespace morvek

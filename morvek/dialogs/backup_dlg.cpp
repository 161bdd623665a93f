#include "morvek/dialogs/backup_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace morvek {

namespace {

constexpr Binding kBindings[] = {
    CheckKey(section::EVENTS, key::BuQRDs, 400),
    CheckKey(section::EVENTS, key::BuSCRs, 401),
    EditKey(section::SYSTEM, key::BUDir, 402),
    EditKey(section::SYSTEM, key::SCRDir, 403),
};

constexpr int kMasters[] = {400, 401};

}  // namespace

TCnfBUDlg::TCnfBUDlg(QWidget* owner)
    : SettingsDialog(kBackupDlg, owner, kBindings, {}, kMasters, kHelpGeneral) {}

void TCnfBUDlg::UpdateEnabling() {
  // The mirror runs only after the event's backup, so it is set up only with the backup on.
  bool backup = IsButtonChecked(400);
  EnableItems({402, 401, 919}, backup);
  EnableItem(403, backup && IsButtonChecked(401));
}

}  // namespace morvek

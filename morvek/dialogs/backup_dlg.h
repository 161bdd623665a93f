#pragma once
// TCnfBUDlg: "Unattended Backup Configuration" (BACKUPDLG), the backup of the database
// files and the screen mirror: EVENTS BuQRDs, BuSCRs, SYSTEM BUDir, SCRDir.
#include "morvek/dialogs/settings_dialog.h"

namespace morvek {

class TCnfBUDlg : public SettingsDialog {
 public:
  explicit TCnfBUDlg(QWidget* owner);

 protected:
  void UpdateEnabling() override;
};

}  // namespace morvek

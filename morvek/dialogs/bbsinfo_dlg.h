#pragma once
// TCnfBBSDlg: "BBS Information" (BBSINFODLG), the BBS's name, lines, phone number and
// data directory: SYSTEM BBSName, NumOfLines, PriPhone, QRDDir. Letters typed into the
// data-directory field become capitals. Its opener checks the data directory afterwards.
#include "morvek/dialogs/settings_dialog.h"

namespace morvek {

class TCnfBBSDlg : public SettingsDialog {
 public:
  explicit TCnfBBSDlg(QWidget* owner);

 protected:
  // The data directory is shown as stored: only letters typed become capitals.
  void LoadSettings() override;
};

}  // namespace morvek

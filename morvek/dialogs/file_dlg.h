#pragma once
// TCnfFileDlg: "File Purge Configuration" (FILEDLG), the filtered and the general file
// purge, the delete choice and the removal of dead file references: 12 keys of EVENTS.
#include "morvek/dialogs/settings_dialog.h"

namespace morvek {

class TCnfFileDlg : public SettingsDialog {
 public:
  explicit TCnfFileDlg(QWidget* owner);

 protected:
  void UpdateEnabling() override;
};

}  // namespace morvek

#pragma once
// TCnfEvntDlg: "System Events" (SYSEVENTDLG), the call log, mail, inactive callers,
// expired members and the external program: 20 keys of EVENTS.
#include "morvek/dialogs/settings_dialog.h"

namespace morvek {

class TCnfEvntDlg : public SettingsDialog {
 public:
  explicit TCnfEvntDlg(QWidget* owner);

 protected:
  void UpdateEnabling() override;
};

}  // namespace morvek

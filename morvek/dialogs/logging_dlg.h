#pragma once
// TCnfLogDlg: "Log File Configuration" (LOGGINGDLG), the event log: the 5 keys of
// LOGGING. Its help is context 3125.
#include "morvek/dialogs/settings_dialog.h"

namespace morvek {

class TCnfLogDlg : public SettingsDialog {
 public:
  explicit TCnfLogDlg(QWidget* owner);

 protected:
  void UpdateEnabling() override;
};

}  // namespace morvek

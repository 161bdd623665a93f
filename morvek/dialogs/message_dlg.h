#pragma once
// TCnfMessageDlg: "Public Message Purge Configuration" (MESSAGEDLG), the filtered and the
// general message purge and the purge of non-callers' messages: 7 keys of EVENTS.
#include "morvek/dialogs/settings_dialog.h"

namespace morvek {

class TCnfMessageDlg : public SettingsDialog {
 public:
  explicit TCnfMessageDlg(QWidget* owner);

 protected:
  void UpdateEnabling() override;
};

}  // namespace morvek

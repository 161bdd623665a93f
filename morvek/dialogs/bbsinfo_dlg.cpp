#include "morvek/dialogs/bbsinfo_dlg.h"

#include <QLineEdit>

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/settings.h"

namespace id = morvek::bbsinfo_ids;

namespace morvek {

namespace {

constexpr std::string_view S = section::SYSTEM;

constexpr Binding kBindings[] = {
    EditKey(S, key::BBSName, id::kBBSName),
    EditKey(S, key::NumOfLines, id::kNumOfLines),
    EditKey(S, key::PriPhone, id::kPriPhone),
    EditKey(S, key::QRDDir, id::kQRDDir),
};

}  // namespace

TCnfBBSDlg::TCnfBBSDlg(QWidget* owner)
    : SettingsDialog(kBBSInfoDlg, owner, kBindings, {}, {}, kHelpGeneral) {}

void TCnfBBSDlg::LoadSettings() {
  LoadBindings(*this, Bindings().first(3));
  // The field's validator turns whatever passes through it into capitals: the stored
  // directory (a host path such as /srv/bbs/data) goes in past it, so it is shown and
  // saved as stored, and only letters typed become capitals.
  const Binding& dir = Bindings()[3];
  std::string stored = ReadSetting(dir.section, dir.key, dir.default_value, kDialogRoom);
  auto* edit = qobject_cast<QLineEdit*>(Item(id::kQRDDir));
  const QValidator* typing = edit->validator();
  edit->setValidator(nullptr);
  ShowStoredText(*this, id::kQRDDir, stored);
  edit->setValidator(typing);
}

}  // namespace morvek

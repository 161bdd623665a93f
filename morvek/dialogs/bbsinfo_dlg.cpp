#include "morvek/dialogs/bbsinfo_dlg.h"

#include <QLineEdit>

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/settings.h"

namespace morvek {

namespace {

constexpr std::string_view S = section::SYSTEM;

constexpr Binding kBindings[] = {
    EditKey(S, key::BBSName, 600),
    EditKey(S, key::NumOfLines, 601),
    EditKey(S, key::PriPhone, 602),
    EditKey(S, key::QRDDir, TCnfBBSDlg::kDataDirectory),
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
  auto* edit = qobject_cast<QLineEdit*>(Item(kDataDirectory));
  const QValidator* typing = edit->validator();
  edit->setValidator(nullptr);
  ShowStoredText(*this, kDataDirectory, stored);
  edit->setValidator(typing);
}

}  // namespace morvek

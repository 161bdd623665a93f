/*
 * Binds four SYSTEM keys to edit fields 600, 601, 602 and 604 and leaves everything else to
 * SettingsDialog; having no masters, it needs no enabling rule.
 */
#include "morvek/dialogs/tcnf_bbs_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace morvek {

namespace {

constexpr std::string_view S = section::SYSTEM;

constexpr Binding kBindings[] = {
    EditKey(S, key::BBSName, 600, ""),
    EditKey(S, key::NumOfLines, 601, "1"),
    EditKey(S, key::PriPhone, 602, "(   )    -    "),
    EditKey(S, key::QRDDir, 604, "c:\\vandr\\data"),
};

}  // namespace

TCnfBBSDlg::TCnfBBSDlg(QWidget* owner)
    : SettingsDialog(kBBSInfoDlg, owner, kBindings, {}, {}, kHelpGeneral) {}

}  // namespace morvek

#include "morvek/dialogs/message_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace morvek {

namespace {

constexpr std::string_view E = section::EVENTS;

constexpr Binding kBindings[] = {
    CheckKey(E, key::PurgFilterMssg, 700),
    RadioKey(E, key::IncludeConfList, 701, 702, "Yes", "No"),
    EditKey(E, key::MssgFilterList, 703),
    EditKey(E, key::PurgFilterMssgAge, 704),
    CheckKey(E, key::PurgAllMssg, 705),
    EditKey(E, key::PurgAllMssgAge, 706),
    CheckKey(E, key::SilenceInfidels, 707),
};

constexpr int kMasters[] = {700, 705};

}  // namespace

TCnfMessageDlg::TCnfMessageDlg(QWidget* owner)
    : SettingsDialog(kMessageDlg, owner, kBindings, {}, kMasters, kHelpGeneral) {}

void TCnfMessageDlg::UpdateEnabling() {
  EnableItems({701, 702, 703, 704, 923, 924}, IsButtonChecked(700));
  EnableItems({706, 925}, IsButtonChecked(705));
}

}  // namespace morvek

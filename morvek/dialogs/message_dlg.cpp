/*
 * Describes a dialog of seven settings as a table and switches two groups of controls, each by its
 * own check box.
 */
#include "morvek/dialogs/message_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace id = morvek::message_ids;

namespace morvek {

namespace {

constexpr std::string_view E = section::EVENTS;

constexpr Binding kBindings[] = {
    CheckKey(E, key::PurgFilterMssg, id::kPurgFilterMssg),
    RadioKey(E, key::IncludeConfList, id::kInclude, id::kExclude, "Yes", "No"),
    EditKey(E, key::MssgFilterList, id::kMssgFilterList),
    EditKey(E, key::PurgFilterMssgAge, id::kPurgFilterMssgAge),
    CheckKey(E, key::PurgAllMssg, id::kPurgAllMssg),
    EditKey(E, key::PurgAllMssgAge, id::kPurgAllMssgAge),
    CheckKey(E, key::SilenceInfidels, id::kSilenceInfidels),
};

constexpr int kMasters[] = {id::kPurgFilterMssg, id::kPurgAllMssg};

}  // namespace

// The empty braces stand where the file purge dialog passes its saving order; SaveBindings takes
// an empty order to mean table order.
TCnfMessageDlg::TCnfMessageDlg(QWidget* owner)
    : SettingsDialog(kMessageDlg, owner, kBindings, {}, kMasters, kHelpGeneral) {}

// The two groups are independent, so both purges can be on at once. kSilenceInfidels belongs to
// neither and is left alone here.
void TCnfMessageDlg::UpdateEnabling() {
  EnableItems({id::kInclude, id::kExclude, id::kMssgFilterList, id::kPurgFilterMssgAge,
               id::kConfListText, id::kFilterDaysText},
              IsButtonChecked(id::kPurgFilterMssg));
  EnableItems({id::kPurgAllMssgAge, id::kAllDaysText}, IsButtonChecked(id::kPurgAllMssg));
}

}  // namespace morvek

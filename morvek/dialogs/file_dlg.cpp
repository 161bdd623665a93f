/*
 * Describes a dialog of twelve settings as a table and decides which of its controls are
 * available. kBindings ties each key to its control, and the constructor hands it to
 * SettingsDialog with the saving order and the master check boxes. UpdateEnabling derives the
 * state of the dependent controls from those two boxes alone.
 */
#include "morvek/dialogs/file_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace id = morvek::file_ids;

namespace morvek {

namespace {

constexpr std::string_view E = section::EVENTS;

// In loading order.
constexpr Binding kBindings[] = {
    CheckKey(E, key::PurgFilterFile, id::kPurgFilterFile),                                     // 0
    RadioKey(E, key::IncludeLibList, id::kInclude, id::kExclude, "Yes", "No"),                 // 1
    EditKey(E, key::FileFilterList, id::kFileFilterList),                                      // 2
    EditKey(E, key::PurgFilterFileAge, id::kPurgFilterFileAge),                                // 3
    RadioKey(E, key::PurgFilterMoreOrLess, id::kFilterMore, id::kFilterLess, "More", "Less"),  // 4
    EditKey(E, key::PurgFilterFileDLs, id::kPurgFilterFileDLs),                                // 5
    CheckKey(E, key::PurgAllFile, id::kPurgAllFile),                                           // 6
    EditKey(E, key::PurgAllFileAge, id::kPurgAllFileAge),                                      // 7
    RadioKey(E, key::PurgAllMoreOrLess, id::kAllMore, id::kAllLess, "More", "Less"),           // 8
    EditKey(E, key::PurgAllFileDLs, id::kPurgAllFileDLs),                                      // 9
    RadioKey(E, key::DontFileAround, id::kDeleteFiles, id::kTestOnly, "Yes", "No"),            // 10
    CheckKey(E, key::LoseOldFileRefs, id::kLoseOldFileRefs),                                   // 11
};
// The more/less choices are saved before the fields they go with.
constexpr int kSaveOrder[] = {0, 1, 4, 2, 3, 5, 6, 8, 7, 9, 10, 11};

constexpr int kMasters[] = {id::kPurgFilterFile, id::kPurgAllFile};

}  // namespace

// kSaveOrder holds positions in kBindings, so a row inserted into or moved within the table means
// renumbering the order too. For example, 4 is the filter's More/Less pair and stands before 2, 3
// and 5, the filter's edit fields.
TCnfFileDlg::TCnfFileDlg(QWidget* owner)
    : SettingsDialog(kFileDlg, owner, kBindings, kSaveOrder, kMasters, kHelpGeneral) {}

void TCnfFileDlg::UpdateEnabling() {
  bool filtered = IsButtonChecked(id::kPurgFilterFile);
  bool all = IsButtonChecked(id::kPurgAllFile);
  EnableItems({id::kInclude, id::kExclude, id::kFileFilterList, id::kPurgFilterFileAge,
               id::kPurgFilterFileDLs, id::kFilterMore, id::kFilterLess, id::kLibListText,
               id::kFilterDaysText, id::kFilterDLsText},
              filtered);
  EnableItems({id::kPurgAllFileAge, id::kPurgAllFileDLs, id::kAllMore, id::kAllLess,
               id::kAllDaysText, id::kAllDLsText},
              all);
  // The choice between deleting and testing serves both purges, so either box is enough: with only
  // kPurgAllFile checked, filtered is false and all is true, and the group stays enabled.
  // kLoseOldFileRefs is in none of the groups, so neither box affects it here.
  EnableItems({id::kDeleteFiles, id::kTestOnly, id::kDeleteFilesText}, filtered || all);
}

}  // namespace morvek

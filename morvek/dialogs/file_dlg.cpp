#include "morvek/dialogs/file_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace morvek {

namespace {

constexpr std::string_view E = section::EVENTS;

// In loading order.
constexpr Binding kBindings[] = {
    CheckKey(E, key::PurgFilterFile, 800),                                    // 0
    RadioKey(E, key::IncludeLibList, 801, 802, "Yes", "No"),           // 1
    EditKey(E, key::FileFilterList, 803),                                // 2
    EditKey(E, key::PurgFilterFileAge, 804),                          // 3
    RadioKey(E, key::PurgFilterMoreOrLess, 806, 807, "More", "Less"), // 4
    EditKey(E, key::PurgFilterFileDLs, 805),                             // 5
    CheckKey(E, key::PurgAllFile, 808),                                       // 6
    EditKey(E, key::PurgAllFileAge, 809),                             // 7
    RadioKey(E, key::PurgAllMoreOrLess, 811, 812, "More", "Less"),    // 8
    EditKey(E, key::PurgAllFileDLs, 810),                                // 9
    RadioKey(E, key::DontFileAround, 813, 814, "Yes", "No"),            // 10
    CheckKey(E, key::LoseOldFileRefs, 815),                                   // 11
};
// The more/less choices are saved before the fields they go with.
constexpr int kSaveOrder[] = {0, 1, 4, 2, 3, 5, 6, 8, 7, 9, 10, 11};

constexpr int kMasters[] = {800, 808};

}  // namespace

TCnfFileDlg::TCnfFileDlg(QWidget* owner)
    : SettingsDialog(kFileDlg, owner, kBindings, kSaveOrder, kMasters, kHelpGeneral) {}

void TCnfFileDlg::UpdateEnabling() {
  bool filtered = IsButtonChecked(800);
  bool all = IsButtonChecked(808);
  EnableItems({801, 802, 803, 804, 805, 806, 807, 926, 927, 930}, filtered);
  EnableItems({809, 810, 811, 812, 928, 931}, all);
  EnableItems({813, 814, 932}, filtered || all);
}

}  // namespace morvek

#include "morvek/dialogs/sysevent_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace morvek {

namespace {

constexpr std::string_view E = section::EVENTS;
// The four ages are saved with at most 5 characters.
constexpr int kAgeLimit = 5;

constexpr Binding kBindings[] = {
    CheckKey(E, key::PurgLog, 300),
    EditKey(E, key::PurgLogAge, 307, kAgeLimit),
    CheckKey(E, key::PurgRMail, 301),
    EditKey(E, key::PurgRMailAge, 308, kAgeLimit),
    CheckKey(E, key::PurgUMail, 302),
    EditKey(E, key::PurgUMailAge, 309, kAgeLimit),
    CheckKey(E, key::PurgNoCall, 303),
    EditKey(E, key::PurgAWOL, 312, kAgeLimit),
    CheckKey(E, key::ExpMemChek, 305),
    EditKey(E, key::ExpMemCFlag, 313),
    EditKey(E, key::ExpMemSFlag, 314),
    EditKey(E, key::ExpMemTimeDay, 315),
    EditKey(E, key::ExpMemNuFRatio, 316),
    EditKey(E, key::ExpMemNuBRatio, 317),
    EditKey(E, key::ExpMemNuBLimit, 318),
    RadioKey(E, key::AddModToExp, 310, 311, "Yes", "No"),
    EditKey(E, key::ModExpDays, 320),
    CheckKey(E, key::RunProg, 306),
    EditKey(E, key::RunProgName, 319),
    CheckKey(E, key::RunProgMin, 304),
};

constexpr int kMasters[] = {300, 301, 302, 303, 305, 306};

}  // namespace

TCnfEvntDlg::TCnfEvntDlg(QWidget* owner)
    : SettingsDialog(kSysEventDlg, owner, kBindings, {}, kMasters, kHelpGeneral) {}

void TCnfEvntDlg::UpdateEnabling() {
  EnableItems({307, 901, 902}, IsButtonChecked(300));
  EnableItems({308, 903, 904}, IsButtonChecked(301));
  EnableItems({309, 905, 906}, IsButtonChecked(302));
  EnableItems({312, 907, 908}, IsButtonChecked(303));
  EnableItems({313, 314, 315, 316, 317, 318, 310, 311, 320, 909, 910, 911, 913, 914, 915, 916,
               917, 929},
              IsButtonChecked(305));
  EnableItems({319, 304, 918}, IsButtonChecked(306));
}

}  // namespace morvek

/*
 * Describes the system event's settings as one table of keys and adds the rule for which controls
 * are usable. Loading, saving and closing stay with SettingsDialog, which calls UpdateEnabling
 * after loading and after a click on one of the masters.
 */
#include "morvek/dialogs/sysevent_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace id = morvek::sysevent_ids;

namespace morvek {

namespace {

constexpr std::string_view E = section::EVENTS;
// The four ages are saved with at most 5 characters.
constexpr int kAgeLimit = 5;

// The constructor passes an empty save order, so this order serves for both loading and saving.
constexpr Binding kBindings[] = {
    CheckKey(E, key::PurgLog, id::kPurgLog),
    EditKey(E, key::PurgLogAge, id::kPurgLogAge, kAgeLimit),
    CheckKey(E, key::PurgRMail, id::kPurgRMail),
    EditKey(E, key::PurgRMailAge, id::kPurgRMailAge, kAgeLimit),
    CheckKey(E, key::PurgUMail, id::kPurgUMail),
    EditKey(E, key::PurgUMailAge, id::kPurgUMailAge, kAgeLimit),
    CheckKey(E, key::PurgNoCall, id::kPurgNoCall),
    EditKey(E, key::PurgAWOL, id::kPurgAWOL, kAgeLimit),
    CheckKey(E, key::ExpMemChek, id::kExpMemChek),
    EditKey(E, key::ExpMemCFlag, id::kExpMemCFlag),
    EditKey(E, key::ExpMemSFlag, id::kExpMemSFlag),
    EditKey(E, key::ExpMemTimeDay, id::kExpMemTimeDay),
    EditKey(E, key::ExpMemNuFRatio, id::kExpMemNuFRatio),
    EditKey(E, key::ExpMemNuBRatio, id::kExpMemNuBRatio),
    EditKey(E, key::ExpMemNuBLimit, id::kExpMemNuBLimit),
    RadioKey(E, key::AddModToExp, id::kAdd, id::kSubtract, "Yes", "No"),
    EditKey(E, key::ModExpDays, id::kModExpDays),
    CheckKey(E, key::RunProg, id::kRunProg),
    EditKey(E, key::RunProgName, id::kRunProgName),
    CheckKey(E, key::RunProgMin, id::kRunProgMin),
};

// Must match the boxes that UpdateEnabling reads: one missing here would leave its group stale
// until another master is clicked. kRunProgMin is a check box too, but no control depends on it.
constexpr int kMasters[] = {id::kPurgLog,    id::kPurgRMail,  id::kPurgUMail,
                            id::kPurgNoCall, id::kExpMemChek, id::kRunProg};

}  // namespace

TCnfEvntDlg::TCnfEvntDlg(QWidget* owner)
    : SettingsDialog(kSysEventDlg, owner, kBindings, {}, kMasters, kHelpGeneral) {}

// Recomputes all six groups from the current ticks, whichever box was clicked, so the same code
// serves loading and clicking. Clearing kPurgLog, for example, disables its age field and the two
// labels beside it. Enabling plays no part in SaveSettings, which hands over the whole table.
void TCnfEvntDlg::UpdateEnabling() {
  EnableItems({id::kPurgLogAge, id::kLogAgeText, id::kLogDaysText}, IsButtonChecked(id::kPurgLog));
  EnableItems({id::kPurgRMailAge, id::kReadMailAgeText, id::kReadMailDaysText},
              IsButtonChecked(id::kPurgRMail));
  EnableItems({id::kPurgUMailAge, id::kUnreadMailAgeText, id::kUnreadMailDaysText},
              IsButtonChecked(id::kPurgUMail));
  // The age field here is kPurgAWOL, though its master is kPurgNoCall.
  EnableItems({id::kPurgAWOL, id::kNoCallsText, id::kNoCallsDaysText},
              IsButtonChecked(id::kPurgNoCall));
  // One master governs nine input controls and their nine labels; both radio buttons go together
  // because they store a single key.
  EnableItems({id::kExpMemCFlag, id::kExpMemSFlag, id::kExpMemTimeDay, id::kExpMemNuFRatio,
               id::kExpMemNuBRatio, id::kExpMemNuBLimit, id::kAdd, id::kSubtract, id::kModExpDays,
               id::kRemoveFlagsText, id::kSetFlagsText, id::kTimePerDayText, id::kBytesPerDayText,
               id::kFileRatioText, id::kByteRatioText, id::kFileRatioSuffix, id::kByteRatioSuffix,
               id::kExpirationDaysText},
              IsButtonChecked(id::kExpMemChek));
  EnableItems({id::kRunProgName, id::kRunProgMin, id::kProgramText}, IsButtonChecked(id::kRunProg));
}

}  // namespace morvek

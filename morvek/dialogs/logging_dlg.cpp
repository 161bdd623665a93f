/*
 * Describes a dialog of five settings as a table, with its own saving order and help context, and
 * makes the other controls depend on a single check box.
 */
#include "morvek/dialogs/logging_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace id = morvek::logging_ids;

namespace morvek {

namespace {

constexpr std::string_view L = section::LOGGING;
// The file name and the size are saved with at most 12 characters.
constexpr int kShortLimit = 12;

// In loading order.
constexpr Binding kBindings[] = {
    CheckKey(L, key::LogEvent, id::kLogEvent),                                     // 0
    CheckKey(L, key::DisplayLog, id::kDisplayLog),                                 // 1
    EditKey(L, key::LogFileName, id::kLogFileName, kShortLimit),                   // 2
    RadioKey(L, key::LogEntries, id::kSimple, id::kVerbose, "Simple", "Verbose"),  // 3
    EditKey(L, key::LogFileSize, id::kLogFileSize, kShortLimit),                   // 4
};
// These are positions in kBindings: the size (4) is saved before the Simple/Verbose choice (3).
// Reordering the table means changing them as well.
constexpr int kSaveOrder[] = {0, 1, 2, 4, 3};

constexpr int kMasters[] = {id::kLogEvent};

}  // namespace

TCnfLogDlg::TCnfLogDlg(QWidget* owner)
    : SettingsDialog(kLoggingDlg, owner, kBindings, kSaveOrder, kMasters, kHelpLogFile) {}

// Captions and units are switched along with their fields. Disabling does not discard a value, as
// ControlValue makes no check for a disabled control.
void TCnfLogDlg::UpdateEnabling() {
  EnableItems({id::kDisplayLog, id::kLogFileName, id::kSimple, id::kLogFileSize, id::kVerbose,
               id::kLogNameText, id::kLogSizeText, id::kLogSizeUnit},
              IsButtonChecked(id::kLogEvent));
}

}  // namespace morvek

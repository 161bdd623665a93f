#include "morvek/dialogs/logging_dlg.h"

#include "morvek/dialogs/help_viewer.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/keys.h"

namespace morvek {

namespace {

constexpr std::string_view L = section::LOGGING;
// The file name and the size are saved with at most 12 characters.
constexpr int kShortLimit = 12;

// In loading order.
constexpr Binding kBindings[] = {
    CheckKey(L, key::LogEvent, 500),                                             // 0
    CheckKey(L, key::DisplayLog, 501),                                           // 1
    EditKey(L, key::LogFileName, 502, kShortLimit),                // 2
    RadioKey(L, key::LogEntries, 503, 505, "Simple", "Verbose"),       // 3
    EditKey(L, key::LogFileSize, 504, kShortLimit),                       // 4
};
constexpr int kSaveOrder[] = {0, 1, 2, 4, 3};

constexpr int kMasters[] = {500};

}  // namespace

TCnfLogDlg::TCnfLogDlg(QWidget* owner)
    : SettingsDialog(kLoggingDlg, owner, kBindings, kSaveOrder, kMasters, kHelpLogFile) {}

void TCnfLogDlg::UpdateEnabling() {
  EnableItems({501, 502, 503, 504, 505, 920, 921, 922}, IsButtonChecked(500));
}

}  // namespace morvek

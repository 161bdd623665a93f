#include "morvek/dialogs/scheduler_dlg.h"

#include <cstdio>
#include <string>

#include "morvek/dialogs/dialog_texts.h"
#include "morvek/dialogs/help_viewer.h"
#include "morvek/host/run_control.h"
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/service/scheduler.h"
#include "morvek/settings/settings.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "ui/message_box.h"

namespace id = morvek::scheduler_ids;

namespace morvek {

namespace {

constexpr Binding kBindings[] = {
    CheckKey(section::SCHEDULER, key::RunMinimized, id::kMinimized),
};

// GetDlgItemText into a 100-character buffer.
constexpr size_t kTimeTextMax = 99;

int16_t Today() { return static_cast<int16_t>(platform::LocalNow().tm_yday); }

}  // namespace

TCnfSchdDlg::TCnfSchdDlg(QWidget* owner, Shell& host)
    : SettingsDialog(kSchedulerDlg, owner, kBindings, {}, {}, kHelpGeneral), host_(host) {}

void TCnfSchdDlg::LoadSettings() {
  found_hour_ = run_state.event_hour;
  found_minute_ = run_state.event_minute;
  day_done_ = run_state.last_event_day == Today();
  if (run_state.event_hour != -1) SetItemText(id::kTimeField, EventTimeText());
  LoadBindings(*this, kBindings);
}

bool TCnfSchdDlg::ReadEventTime() {
  std::string typed = GetItemText(id::kTimeField);
  if (typed.size() > kTimeTextMax) typed = CutText(typed, static_cast<int>(kTimeTextMax));
  memory_changed_ = true;
  if (run_state.last_event_day == Today()) day_done_ = true;  // also an event started meanwhile
  if (ChangeEventTime(host_, typed)) return true;
  size_t at = text::kBadTime.find("%s");
  std::string message = std::string(text::kBadTime.substr(0, at)) + typed +
                        std::string(text::kBadTime.substr(at + 2));
  ui::BoxAnswer answer = ui::MessageBox(this, message, text::kBadTimeCaption,
                                        ui::BoxIcon::kQuestion, ui::BoxButtons::kRetryCancel);
  return answer != ui::BoxAnswer::kRetry;
}

bool TCnfSchdDlg::SaveSettings() {
  if (!ReadEventTime()) return false;
  if (!WriteSetting(section::SCHEDULER, key::Time,
                    platform::Format(text::kTimeStored, run_state.event_hour,
                                     run_state.event_minute))) {
    ReportNotSaved();
    return false;
  }
  memory_changed_ = false;  // the file holds the time that memory holds
  if (!SaveBindings(*this, kBindings)) {
    ReportNotSaved();
    return false;
  }
  return true;
}

void TCnfSchdDlg::Cancel() {
  if (memory_changed_) {
    // The file still holds the old time: memory and the main window follow it again.
    // Only the time goes back: a day that was done when the dialog opened, or whose event
    // started while it was open, stays done, so that Cancel never starts it a second time.
    int16_t day = run_state.last_event_day;
    if (day == Today()) day_done_ = true;
    if (found_hour_ == -1) {
      ChangeEventTime(host_, "");
    } else {
      ChangeEventTime(host_, platform::Format("%d:%d", found_hour_, found_minute_));
    }
    run_state.event_hour = found_hour_;
    run_state.event_minute = found_minute_;
    run_state.last_event_day = day_done_ ? Today() : day;
  }
  SettingsDialog::Cancel();
}

}  // namespace morvek

#include "morvek/dialogs/scheduler_dlg.h"

#include <cstdio>
#include <string>

#include "morvek/dialogs/dialog_texts.h"
#include "morvek/dialogs/help_viewer.h"
#include "morvek/host/run_control.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/settings.h"
#include "morvek/service/scheduler.h"
#include "platform/format.h"
#include "ui/message_box.h"

namespace morvek {

namespace {

constexpr Binding kBindings[] = {
    CheckKey(section::SCHEDULER, key::RunMinimized, TCnfSchdDlg::kMinimized),
};

// GetDlgItemText into a 100-character buffer.
constexpr size_t kTimeTextMax = 99;

}  // namespace

TCnfSchdDlg::TCnfSchdDlg(QWidget* owner, Host& host)
    : SettingsDialog(kSchedulerDlg, owner, kBindings, {}, {}, kHelpGeneral), host_(host) {}

void TCnfSchdDlg::LoadSettings() {
  found_hour_ = run_state.event_hour;
  found_minute_ = run_state.event_minute;
  found_day_ = run_state.last_event_day;
  if (run_state.event_hour != -1) SetItemText(kTimeField, EventTimeText());
  LoadBindings(*this, kBindings);
}

bool TCnfSchdDlg::ReadEventTime() {
  std::string typed = GetItemText(kTimeField);
  if (typed.size() > kTimeTextMax) typed = CutText(typed, static_cast<int>(kTimeTextMax));
  memory_changed_ = true;
  if (ChangeEventTime(host_, typed)) return true;
  size_t at = text::kBadTime.find("%s");
  std::string message = std::string(text::kBadTime.substr(0, at)) + typed +
                        std::string(text::kBadTime.substr(at + 2));
  ui::BoxAnswer answer = ui::MessageBox(this, message, text::kBadTimeCaption,
                                        ui::BoxIcon::Question, ui::BoxButtons::RetryCancel);
  return answer != ui::BoxAnswer::Retry;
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
    if (found_hour_ == -1) {
      ChangeEventTime(host_, "");
    } else {
      ChangeEventTime(host_, platform::Format("%d:%d", found_hour_, found_minute_));
    }
    run_state.event_hour = found_hour_;
    run_state.event_minute = found_minute_;
    run_state.last_event_day = found_day_;
  }
  SettingsDialog::Cancel();
}

}  // namespace morvek

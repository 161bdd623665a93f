#pragma once
// TCnfSchdDlg: "Scheduler" (SCHEDULERDLG), the daily time of the system event and the
// minimized start. The time field shows the time the scheduler holds in memory; OK parses
// it (ReadEventTime), changes the scheduler's time and stores it as SCHEDULER Time.
#include <cstdint>

#include "morvek/dialogs/settings_dialog.h"
#include "morvek/host/host.h"

namespace morvek {

class TCnfSchdDlg : public SettingsDialog {
 public:
  // host: the main window, whose control 151 shows the event time.
  TCnfSchdDlg(QWidget* owner, Shell& host);

 protected:
  void LoadSettings() override;
  // ReadEventTime, then Time and RunMinimized. False after Retry (nothing written) or
  // when the file could not be written: the dialog stays open.
  bool SaveSettings() override;
  // Cancel after a Retry or a failed write puts back the event time the dialog found in
  // memory, which is still the time of the file; last_event_day stays, or becomes today
  // when today was done as the dialog opened: Cancel never arms the day's event again.
  void Cancel() override;

 private:
  // Takes the time field into event_hour and event_minute. False when the time could not
  // be read and the operator chose Retry.
  bool ReadEventTime();

  Shell& host_;
  // The scheduler's time as the dialog found it, and whether memory has since changed
  // without the file following.
  int16_t found_hour_ = -1, found_minute_ = -1;
  bool memory_changed_ = false;
  // Today's event was done (or started) at some moment while the dialog was open.
  bool day_done_ = false;
};

}  // namespace morvek

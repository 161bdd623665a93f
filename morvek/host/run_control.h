#pragma once
// The program-wide run-control state shared by every long operation, in one object:
// 16-bit integers, flags 0 or 1, -1 for "none". One thread, no locks: re-entry happens
// only through message pumps, and busy_flag keeps runs from nesting.
#include <cstdint>
#include <string>

namespace morvek {

class Host;

struct RunState {
  int16_t busy_flag = 0;       // a run is working; set and cleared by BusyRun
  int16_t halt_flag = 0;       // the operator asked the running work to stop
  int16_t exit_flag = 0;       // end the program once the halted run has stopped
  int16_t run_once = 0;        // "-E"
  int16_t fooling_flag = 0;    // a window animation is in progress
  int16_t fall_direction = 0;  // 1-10 of the fall in progress, 0 none
  int16_t event_hour = -1;     // -1: no event scheduled
  int16_t event_minute = -1;
  int16_t last_event_day = -1;  // day of the year (0-365) of the last event, -1 none
  int16_t show_command = 1;     // show state for the first tick, -1 when spent
  int16_t release_brake = 0;    // "--release-brake": the next run ignores the safety brake
  int16_t fake_time = 0;        // MORVEK_FAKE_TIME moved the clock: each log entry says so

  // Puts every field back to its initial value (program start; tests).
  void Reset() { *this = RunState(); }
};

extern RunState run_state;

// The status line between runs: what the idle tick shows instead of its idle text, from
// the end of a night (or a setting found wrong at start) until the next run starts
// (BusyRun clears it). Empty: the idle text.
void KeepStatus(std::string text);
const std::string& KeptStatus();

// "A run is busy", scoped: sets busy_flag and the wait cursor on construction and clears
// both at End or at the end of the scope, whichever comes first, on every exit path.
// Every run, backup and restore holds one for its whole length. Once the program was
// asked to stop (platform::StopRequested), a new one starts halted and set to exit.
class BusyRun {
 public:
  explicit BusyRun(Host& host);
  ~BusyRun() { End(); }
  BusyRun(const BusyRun&) = delete;
  BusyRun& operator=(const BusyRun&) = delete;

  void End();

 private:
  Host& host_;
  bool ended_ = false;
};

}  // namespace morvek

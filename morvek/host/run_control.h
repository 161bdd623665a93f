#pragma once
// The program-wide run-control state shared by every long operation: 16-bit integers,
// flags 0 or 1, -1 for "none". One thread, no locks: re-entry happens only through
// message pumps, and busy_flag keeps runs from nesting.
#include <cstdint>

namespace morvek {

extern int16_t busy_flag;       // a run is working
extern int16_t halt_flag;       // the operator asked the running work to stop
extern int16_t exit_flag;       // end the program once the halted run has stopped
extern int16_t run_once;        // "-E"
extern int16_t fooling_flag;    // a window animation is in progress
extern int16_t fall_direction;  // 1-10 of the fall in progress, 0 none
extern int16_t event_hour;      // -1: no event scheduled
extern int16_t event_minute;
extern int16_t last_event_day;  // day of the year (0-365) of the last event, -1 none
extern int16_t show_command;    // show state for the first tick, -1 when spent
extern int16_t backup_skipped;  // the system event's backup before this run skipped a file
extern int16_t release_brake;   // "--release-brake": the next run ignores the safety brake

// Puts every field back to its initial value (program start; tests).
void ResetRunControl();

}  // namespace morvek

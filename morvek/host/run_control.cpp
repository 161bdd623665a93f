#include "morvek/host/run_control.h"

namespace morvek {

int16_t busy_flag = 0;
int16_t halt_flag = 0;
int16_t exit_flag = 0;
int16_t run_once = 0;
int16_t fooling_flag = 0;
int16_t fall_direction = 0;
int16_t event_hour = -1;
int16_t event_minute = -1;
int16_t last_event_day = -1;
int16_t show_command = 1;
int16_t backup_skipped = 0;
int16_t release_brake = 0;

void ResetRunControl() {
  busy_flag = halt_flag = exit_flag = run_once = fooling_flag = fall_direction = 0;
  event_hour = event_minute = last_event_day = -1;
  show_command = 1;
  backup_skipped = release_brake = 0;
}

}  // namespace morvek

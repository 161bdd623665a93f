#pragma once
// --check-settings: every fault of MORVEK.INI, WIN.INI and the environment that would make
// a night do less than the settings say, one line each: unknown sections and keys (with
// the nearest known one), values the readers take as 0, as No or cut, an event time that
// is not a time of day, data and backup directories that are not set, not there or hold
// no database, WIN.INI's drive map, the server's rendezvous and whether a server answers
// there, and libraries
// on drives the file events pass over. Reads only; it may run beside the service.
#include <string>
#include <vector>

namespace morvek {

// The lines, in the order above; none when the settings can work. with_event_time false
// leaves out the event time (the scheduler says that one itself at start).
std::vector<std::string> SettingsProblems(bool with_event_time = true);

// The command: the lines on standard output, a summary on standard error; 0 when there
// is none, 1 otherwise.
int CheckSettingsCommand();

}  // namespace morvek

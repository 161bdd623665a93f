#pragma once
// Lines for the journal when standard error is its stream: systemd names that stream in
// JOURNAL_STREAM ("device:inode"), and a line that begins with "<N>" is logged at
// priority N. Elsewhere (a terminal, a file, cron's mail) lines stay as they are.
#include <string_view>

namespace platform {

// The priorities a line may have, syslog's numbers.
enum class Priority {
  kError = 3,    // an error, a night that failed
  kWarning = 4,  // held purges, a skipped file, a refused command, a setting not used
  kNotice = 5,   // a start or end, an event's summary
  kInfo = 6,     // progress
};

// True when file descriptor 2 is the stream JOURNAL_STREAM names (its device and inode
// compared with fstat of 2). Taken once, at the first call.
bool StandardErrorIsJournal();
// "<3>" ... "<6>".
std::string_view PriorityPrefix(Priority priority);
// The prefix of a line written straight to standard error: PriorityPrefix when it is
// the journal, else "".
const char* StandardErrorPrefix(Priority priority);

}  // namespace platform

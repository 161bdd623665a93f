// Events 1 to 3: the server purges its call log and its mail by age.
#include "morvek/run/events.h"
#include "morvek/run/run_texts.h"
#include "morvek/run/run_settings.h"

namespace morvek {

namespace {

// Turns the age setting into a cutoff through DaysCutoff and sends the server one command that
// holds this cutoff, not the days. The three events differ only in their texts and their age key.
void AgePurge(RunContext& run, const char* status, std::string_view age_key,
              const char* command, const char* log_line) {
  run.ShowStatus(status);
  int32_t days = AtoL(ReadValue(section::EVENTS, age_key));
  ServerTimeValue cutoff = run.DaysCutoff(days);
  run.SendCommand(Format(command, Ld(cutoff)));
  // Logged only when answered() holds after the command, and with the days as set rather than the
  // cutoff.
  if (run.answered()) run.LogLine(Format(log_line, Ld(days)));
}

}  // namespace

void PurgeCallLog(RunContext& run) {
  AgePurge(run, text::kStatusPurgLog, key::PurgLogAge, text::kCmdPurgeLog, text::kLogPurgLog);
}

void PurgeReadMail(RunContext& run) {
  AgePurge(run, text::kStatusPurgRMail, key::PurgRMailAge, text::kCmdPurgeReadMail,
           text::kLogPurgRMail);
}

void PurgeUnreadMail(RunContext& run) {
  AgePurge(run, text::kStatusPurgUMail, key::PurgUMailAge, text::kCmdPurgeUnreadMail,
           text::kLogPurgUMail);
}

}  // namespace morvek

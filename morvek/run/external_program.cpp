// Event 11: the operator's external program, started through the program starter; the
// run does not wait for it.
#include <string>

#include "morvek/run/events.h"
#include "morvek/run/run_texts.h"
#include "morvek/run/run_settings.h"
#include "platform/program_start.h"

namespace morvek {

void RunExternalProgram(RunContext& run) {
  const bool minimized = IsYes(ReadValue(section::EVENTS, key::RunProgMin));
  const std::string command = ReadValue(section::EVENTS, key::RunProgName);
  if (Rehearsal* recorded = run.rehearsal()) {  // noted, not started
    if (EventRecord* event = recorded->current()) event->program = command;
    return;
  }
  const uint16_t started = platform::WinExec(
      command, minimized ? platform::kSwShowMinimized : platform::kSwShowNormal);
  if (started < 32) {
    run.host().MessageBox(Format(text::kBoxExecFailed, command.c_str(), int{started}),
                          text::kCaptionExecError, BoxIcon::kStop, BoxButtons::kOk);
    run.LogLine(Format(text::kLogProgramFailed, command.c_str()), platform::Priority::kWarning);
  } else {
    run.LogLine(Format(text::kLogRanProgram, command.c_str()));
  }
}

}  // namespace morvek

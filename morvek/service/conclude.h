#pragma once
// What the caller of a run does with the outcome the run returned: the one path from a
// run's record to what is shown and to how the program goes on.
#include "morvek/host/host.h"
#include "morvek/host/run_notes.h"
#include "morvek/report/run_record.h"

namespace morvek {

// The end line's word for a record (a run the brake held went to its end).
Outcome EndingOf(const report::RunRecord& record);
// The end line of the work (Host::Note) as its record says.
void NoteEndOf(Host& host, Work work, const report::RunRecord& record);

// A run the shell started has ended: its record published (history, report, page,
// metrics, mail), then the program goes on as the record says: a halt for Exit or a stop
// signal, and a failure that ends the program, end it with the record's exit status; a
// maintenance run that went to its end resumes an interrupted fall and, in run-once
// mode, ends the program (with status 6 when the safety brake held purges).
void Conclude(Shell& host, const report::RunRecord& record);

// The program's exit status for a run's record.
ExitStatus ExitStatusOf(const report::RunRecord& record);

}  // namespace morvek

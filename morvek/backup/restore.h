#pragma once
// The restore: every backup expanded over its database file while the server is down.
//
// Each .qrz is expanded into the temporary file "qrd.new" in the data directory and
// renamed over its database file only when complete and synced, so a restore that stops
// leaves every database file either old or new, never half written. A backup that cannot
// be opened, is shorter than its 4-byte header, states a length that its stream cannot
// hold, or needs more than the free disk space is refused with a box ("Cannot restore
// file.") before its database file is touched; the restore goes on with the next one.
#include <string_view>

#include "morvek/host/host.h"

namespace morvek {

// Busy: another run was working, nothing was done. Failed: the codec showed its failure
// box and the program ends with ExitStatus::Failure. Refused: the generation asked for
// does not verify (or does not exist); nothing was touched.
enum class RestoreResult { Done, ServerRunning, Halted, Busy, Failed, Refused };

// Run Now > Restore. ServerRunning after the "Restore HALTED!" box (nothing changed).
// A halted restore that finds exit_flag set ends the program with ExitStatus::Halted.
RestoreResult RestoreNow(Host& host);

// The same from the generation of date ("YYYY-MM-DD", BUDir\history\date) instead of the
// backup directory, after every file of it verified (status "verifying %s..."): one that
// is missing, damaged, not in its manifest or not listed refuses the whole generation
// with a box titled "Restore HALTED!" that names the files and why, before the server
// probe.
RestoreResult RestoreFrom(Host& host, std::string_view date);

}  // namespace morvek

#pragma once
// The events of the maintenance run, in the order in which the run driver calls them.
// Each reads its own settings at the moment it starts; each returns Flow::kHalted when a
// halt check inside it has ended the run.
#include <string>
#include <string_view>
#include <vector>

#include "morvek/run/run_context.h"

namespace morvek {

// Call log and mail: one command each (events 1 to 3).
void PurgeCallLog(RunContext& run);
void PurgeReadMail(RunContext& run);
void PurgeUnreadMail(RunContext& run);

// Event 4: one scan of the user base for inactive callers and expired memberships.
Flow PurgeUsers(RunContext& run, bool purge_no_call, bool check_expired);

// Events 5 to 7: public message purges.
Flow SilenceInfidels(RunContext& run);
Flow PurgeAllMessages(RunContext& run);
Flow PurgeFilteredMessages(RunContext& run);

// Events 8 to 10: file purges and dead file references. delete_on_disk is the setting
// DontFileAround, read once before event 8.
Flow PurgeAllFiles(RunContext& run, bool delete_on_disk);
Flow PurgeFilteredFiles(RunContext& run, bool delete_on_disk);
Flow LoseOldFileRefs(RunContext& run);

// Event 11: the operator's external program.
void RunExternalProgram(RunContext& run);

// True when the text holds only decimal digits (the empty text included).
bool DigitsOnly(std::string_view text);
// The path of a file on disk: the library path without its trailing backslashes, one
// backslash, the name.
std::string LibraryFilePath(std::string_view library_path, std::string_view name);
// The drive test: the library path lies on a fixed disk or a network drive.
bool LibraryDriveUsable(std::string_view library_path);
// Why the file events pass over a library's files, as a log line (text::kLogDrive...);
// empty when its drive is usable.
std::string LibraryDriveFault(std::string_view library_path);

}  // namespace morvek

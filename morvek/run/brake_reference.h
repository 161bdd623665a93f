#pragma once
// The clock brake's reference, the ServerNow of the last completed run, kept twice:
// BUDir\morvek.state and a copy beside MORVEK.INI in the Windows directory, so that an
// unmounted backup disk or a removed file does not lose it. What shows that runs were made
// before, and the newest date the bases hold, for a run that has lost both copies.
#include <optional>
#include <string>
#include <vector>

#include "morvek/run/server_time.h"

namespace morvek {

struct BrakeReference {
  enum class State { kPresent, kMissing, kDamaged } state = State::kMissing;
  ServerTimeValue last_run = 0;
  // BUDir held a backup when that run completed ("BackedUp=Yes"): a backup directory
  // found empty later is a backup disk not mounted.
  bool backed_up = false;
};

// The host paths of the copies: BUDir's (none while BUDir is not set) and the Windows
// directory's.
std::vector<std::string> ReferencePaths();
// The BUDir copy as the sysop finds it (the host path where BUDir maps to one).
std::string ReferenceShownPath();
// One copy; a dangling link is a missing copy.
BrakeReference ReadReferenceAt(const std::string& host_path);
// Both copies: the newer present one counts; with none present, kDamaged when one is.
// backed_up when either present copy says so.
BrakeReference ReadReference();
// Writes every copy whole (temporary file and rename); BUDir's only into a backup
// directory that is there. The host paths that could not be written.
std::vector<std::string> WriteReference(ServerTimeValue server_now);
// The file's text for a reference (its format, one place).
std::string ReferenceText(ServerTimeValue server_now, bool backed_up = false);

// Whether runs were recorded before: a copy of the reference (damaged or a dangling link
// included) or the run history in BUDir.
bool RunsRecorded();
// Whether BUDir holds a backup (a .qrz file).
bool BackupPresent();
// Whether BUDir is set and holds no copy of the reference (a dangling link counts as none).
bool BackupCopyMissing();
// The newest date in the bases: the newest call, caller activity or message (one pass
// over calllog.qrd, user.qrd and message.qrd); nullopt when they hold none.
std::optional<ServerTimeValue> NewestBaseDate();

}  // namespace morvek

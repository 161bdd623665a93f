#pragma once
// What the backup runs and the restore share: their directory settings, the names they
// build from them, the wsprintf-style status texts and the end of a halted run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morvek/host/host.h"
#include "morvek/host/run_end.h"
#include "platform/path_join.h"

namespace morvek {

// A directory setting of section SYSTEM (QRDDir, BUDir, SCRDir), at most 254 characters,
// used as stored; empty when it is not set (morvek/settings/directories.h).
std::string ReadDirectory(std::string_view key);
// BACKUP CodecThreads: the threads that compress one file, 1 to 64 (1 the serial coder);
// missing or 0 gives DefaultCodecThreads(). A value that is not a number gives the same
// and one over 64 gives 64, each said once through host as TellBadBackupSetting does.
int ReadCodecThreads(Host& host);
// A number setting of section BACKUP: its decimal digits, blanks around them ignored.
// *value is what is stored, without those blanks; nullopt for anything but 1 to 10 digits.
std::optional<std::int64_t> ReadBackupNumber(std::string_view key, std::string* value);
// "[BACKUP] key=value out of range, used used...": in the status line and, for a reader
// who comes later, the host's Note (standard error without a window).
void TellBadBackupSetting(Host& host, std::string_view key, std::string_view value, int used);
// The host path of the file name in dir (a DOS or host path), the name one component (a
// backslash in it is part of the name) looked up as HostPath does: the exact name, else
// one that differs in case, else as written. Empty when dir has no host path.
std::string HostFile(std::string_view dir, std::string_view name);
// The name with its last character replaced: USERS.QRD with 'z' gives USERS.QRz. A name
// without an extension loses its last character all the same.
std::string ReplaceLastChar(std::string_view name, char c);
// One status text: format with a single %s argument.
std::string StatusText(const char* format, std::string_view argument);

// The directory search of the runs: calls each(found name, number from 1) for every normal
// file (no hidden, system or directory entry) matching pattern, in search order, while it
// returns true. Returns false when each stopped the search.
bool ForEachFile(std::string_view pattern,
                 const std::function<bool(const std::string& name, int number)>& each);

}  // namespace morvek

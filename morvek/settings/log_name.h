#pragma once
// The event log's file name in BUDir, for the run that writes it and the commands that
// open it.
#include <string>

#include "morvek/settings/defaults.h"

namespace morvek {

// "morvek.log", the default of LOGGING LogFileName.
inline constexpr const char* kLogNameDefault =
    DefaultOf(section::LOGGING, key::LogFileName).value.data();

// LOGGING LogFileName, or kLogNameDefault when that is not a plain file name (empty,
// ".", "..", or holding "\\", "/" or ":"), which would put the log outside the backup
// directory; *refused (when given) tells which.
std::string EventLogName(bool* refused = nullptr);

}  // namespace morvek

#pragma once
// Counts of a data directory, as the maintenance run's readers see its bases: for the
// demo's before-and-after and for tests. One "name count" line each.
#include <cstdint>
#include <string>

#include "quarn-sim/bbs_data.h"

namespace quarn {

// `now` (ServerTime) decides members (expiry after now) from expired members.
std::string Stats(const BbsData& data, uint32_t now);

// Every record of one table, one line each ("user", "message", "file", "subject",
// "library", "mail", "call"); false when the table name is unknown.
bool Dump(const BbsData& data, const std::string& table, std::string* out);

}  // namespace quarn

#pragma once
// Carries out one parsed command on the bases, and answers the request items.
#include <optional>
#include <string>

#include "quarn-sim/bbs_data.h"
#include "quarn-sim/command.h"

namespace quarn {

struct Outcome {
  bool accepted = false;  // positive ACK
  std::string note;       // what was done or why not, for the journal
};

Outcome Execute(BbsData& data, const Command& command);

// The CF_TEXT value of an item, or nothing when the id is unknown.
std::optional<std::string> Answer(const BbsData& data, const Item& item);

// Flag lists as stored in a user record: upper-case names, one blank apart.
std::string FlagsWith(const std::string& flags, const std::string& flag);
std::string FlagsWithout(const std::string& flags, const std::string& flag);

}  // namespace quarn

#include "morvek/service/night_summary.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "morvek/service/service_texts.h"
#include "morvek/settings/keys.h"
#include "platform/format.h"

namespace morvek {

namespace {

// What each counting event purges, in the order the counts are told.
struct Counted {
  const char* noun;
  std::vector<std::string_view> keys;
};
const std::vector<Counted>& CountedKinds() {
  static const std::vector<Counted> kinds = {
      {"callers", {key::PurgNoCall}},
      {"members", {key::ExpMemChek}},
      {"messages", {key::SilenceInfidels, key::PurgAllMssg, key::PurgFilterMssg}},
      {"files", {key::PurgAllFile, key::PurgFilterFile, key::LoseOldFileRefs}},
  };
  return kinds;
}

// 1302 as "1,302": the status line is read by people, in every locale the same.
std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

}  // namespace

std::string PurgedCounts(const report::RunRecord& night) {
  std::string counts;
  for (const Counted& kind : CountedKinds()) {
    int64_t n = 0;
    for (const report::EventRecord& e : night.events)
      for (std::string_view key : kind.keys)
        if (e.key == key && e.purged) n += *e.purged;
    if (n == 0) continue;
    if (!counts.empty()) counts += ", ";
    counts += platform::Format(text::kStatusCount, Grouped(n).c_str(), kind.noun);
  }
  return counts;
}

std::string NightEndStatus(Outcome outcome, const report::RunRecord* night) {
  const std::string line = EndLine(Work::SystemEvent, outcome);
  if (outcome != Outcome::Done || !night) return line;
  const std::string counts = PurgedCounts(*night);
  std::string out = platform::Format(text::kNightEndCounts, line.c_str(),
                                     counts.empty() ? text::kNightNothing : counts.c_str());
  if (night->outcome != report::Outcome::Completed && night->reason)
    out += platform::Format(text::kNightWhy, night->reason->c_str());
  return out;
}

}  // namespace morvek

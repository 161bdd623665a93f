/*
 * Builds the status text for a night's end: the end line first, then the purged counts, then a
 * reason where the record has one.
 */
#include "morvek/service/night_summary.h"

#include <cstdint>
#include <optional>

#include "morvek/service/service_texts.h"
#include "platform/format.h"
#include "platform/number_text.h"

namespace morvek {

std::string PurgedCounts(const report::RunRecord& night) {
  const report::KindCounts by_kind = report::PurgedByKind(night);
  // In the order the counts are told.
  const struct {
    const char* noun;
    // A reference into by_kind, which must therefore outlive the table.
    const std::optional<int64_t>& n;
  } kinds[] = {{"callers", by_kind.callers},
               {"members", by_kind.memberships},
               {"messages", by_kind.messages},
               {"subjects", by_kind.subjects},
               {"files", by_kind.files}};
  std::string counts;
  for (const auto& kind : kinds) {
    // A missing count and a zero are both left out, so callers 86, members 0 and files 3 give "86
    // callers, 3 files".
    if (!kind.n || *kind.n == 0) continue;
    if (!counts.empty()) counts += ", ";
    counts += platform::Format(text::kStatusCount, platform::GroupedNumber(*kind.n).c_str(), kind.noun);
  }
  return counts;
}

std::string NightEndStatus(Outcome ending, const report::RunRecord& night) {
  const std::string line = EndLine(Work::kSystemEvent, ending);
  if (ending != Outcome::kDone && ending != Outcome::kHeld) return line;
  const std::string counts = PurgedCounts(night);
  std::string out = platform::Format(text::kNightEndCounts, line.c_str(),
                                     counts.empty() ? text::kNightNothing : counts.c_str());
  // The ending comes from the maintenance run, the record also from the backup, so a kDone line
  // can still carry a reason.
  if (night.outcome != report::Outcome::kCompleted && night.reason)
    out += platform::Format(text::kNightWhy, night.reason->c_str());
  return out;
}

}  // namespace morvek

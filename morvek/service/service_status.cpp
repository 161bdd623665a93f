#include "morvek/service/service_status.h"

#include <cinttypes>
#include <string_view>
#include <vector>

#include "morvek/host/run_control.h"
#include "morvek/report/report_files.h"
#include "morvek/service/service_texts.h"
#include "morvek/settings/keys.h"
#include "platform/format.h"
#include "platform/service_notify.h"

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

std::string PurgedText(const report::RunRecord& night) {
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
  return counts.empty() ? text::kStatusNothingPurged
                        : platform::Format(text::kStatusPurged, counts.c_str());
}

std::string NextEventText() {
  if (run_state.event_hour < 0) return text::kStatusNoEvent;
  return platform::Format(text::kStatusNextEvent, run_state.event_hour, run_state.event_minute);
}

}  // namespace

std::string ServiceStatusText(const std::optional<report::RunRecord>& last_night) {
  std::string out = NextEventText() + text::kStatusJoin;
  if (!last_night) return out + text::kStatusNoNight;
  const std::string outcome(report::OutcomeName(last_night->outcome));
  if (last_night->outcome == report::Outcome::Completed)
    return out + platform::Format(text::kStatusLastNight, outcome.c_str()) +
           PurgedText(*last_night);
  if (last_night->reason)
    return out + platform::Format(text::kStatusLastNightWhy, outcome.c_str(),
                                  last_night->reason->c_str());
  return out + platform::Format(text::kStatusLastNight, outcome.c_str());
}

std::optional<report::RunRecord> LastNight() {
  const std::string path = report::ReportFilePath(report::kHistoryName);
  if (path.empty()) return std::nullopt;
  report::History history;
  std::string error;
  if (!report::ReadHistory(path, &history, &error)) return std::nullopt;
  for (auto r = history.records.rbegin(); r != history.records.rend(); ++r)
    if (report::IsNight(r->kind)) return *r;
  return std::nullopt;
}

void NotifyServiceStatus() { platform::NotifyStatus(ServiceStatusText(LastNight())); }

void NotifyNightRunning() { platform::NotifyStatus(text::kStatusRunning); }

}  // namespace morvek

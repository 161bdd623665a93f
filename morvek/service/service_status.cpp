#include "morvek/service/service_status.h"

#include <cinttypes>
#include <optional>

#include "morvek/host/run_control.h"
#include "morvek/report/report_files.h"
#include "morvek/service/service_texts.h"
#include "platform/format.h"
#include "platform/service_notify.h"

namespace morvek {

namespace {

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

// "4 callers, 1,302 messages purged, 1 membership reset" of the kinds the night counted;
// zeros are left out.
std::string PurgedText(const report::RunRecord& night) {
  const report::KindCounts k = report::PurgedByKind(night);
  std::string counts;
  auto add = [&](std::string* to, const std::optional<int64_t>& n, const char* one,
                 const char* many) {
    if (!n || *n == 0) return;
    if (!to->empty()) *to += ", ";
    *to += platform::Format(text::kStatusCount, Grouped(*n).c_str(), *n == 1 ? one : many);
  };
  add(&counts, k.callers, "caller", "callers");
  add(&counts, k.messages, "message", "messages");
  add(&counts, k.files, "file record", "file records");
  std::string resets;
  add(&resets, k.memberships, "membership reset", "memberships reset");
  std::string out = counts.empty() ? std::string(text::kStatusNothingPurged)
                                   : platform::Format(text::kStatusPurged, counts.c_str());
  if (!resets.empty()) out += ", " + resets;
  return out;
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

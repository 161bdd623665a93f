/*
 * Builds the one-line status that the service manager shows and hands it to
 * platform::NotifyStatus. The line has two halves: what comes next, from PendingRetry and
 * run_state, and how the last night ended, from the run history. NotifyServiceStatus reads the
 * history file anew on each call, so a night shows up once its record has been written there.
 */
#include "morvek/service/service_status.h"

#include <cinttypes>
#include <string_view>
#include <vector>

#include "morvek/host/run_control.h"
#include "morvek/report/report_files.h"
#include "morvek/service/night_summary.h"
#include "morvek/service/scheduler.h"
#include "morvek/service/service_texts.h"
#include "morvek/settings/keys.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/service_notify.h"

namespace morvek {

namespace {

std::string PurgedText(const report::RunRecord& night) {
  const std::string counts = PurgedCounts(night);
  return counts.empty() ? text::kStatusNothingPurged
                        : platform::Format(text::kStatusPurged, counts.c_str());
}

std::string NextEventText() {
  // A due retry takes the place of the daily time, even when event_hour is negative.
  if (const std::optional<int64_t> retry = PendingRetry()) {
    const std::tm at = platform::LocalTime(*retry);
    return platform::Format(text::kStatusRetryAt, at.tm_hour, at.tm_min);
  }
  if (run_state.event_hour < 0) return text::kStatusNoEvent;
  return platform::Format(text::kStatusNextEvent, run_state.event_hour, run_state.event_minute);
}

}  // namespace

std::string ServiceStatusText(const std::optional<report::RunRecord>& last_night) {
  std::string out = NextEventText() + text::kStatusJoin;
  if (!last_night) return out + text::kStatusNoNight;
  const std::string outcome(report::OutcomeName(last_night->outcome));
  // Counts appear for a completed night alone; another outcome gives its reason, or stands by
  // itself when the record has none.
  if (last_night->outcome == report::Outcome::kCompleted)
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
  // A history that cannot be read counts as no night; the error text is dropped.
  if (!report::ReadHistory(path, &history, &error)) return std::nullopt;
  // Searched from the end, so the night stored last wins and later records of other kinds are
  // passed over.
  for (auto r = history.records.rbegin(); r != history.records.rend(); ++r)
    if (report::IsNight(r->kind)) return *r;
  return std::nullopt;
}

void NotifyServiceStatus() { platform::NotifyStatus(ServiceStatusText(LastNight())); }

void NotifyNightRunning() { platform::NotifyStatus(text::kStatusRunning); }

}  // namespace morvek

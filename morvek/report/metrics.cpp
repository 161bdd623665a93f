/*
 * Turns the run history into Prometheus text, built up in one string. MetricsText takes the last
 * record for the gauges of the latest run, then walks the history once for the last completed
 * night and once for the totals, the last backup and the latest base counts. Family writes the
 * HELP and TYPE lines of a metric, Sample one value line under them, with label values escaped by
 * LabelValue. A metric with nothing to show is left out, and an empty history gives an empty text.
 */
#include "morvek/report/metrics.h"

#include <initializer_list>
#include <map>
#include <utility>

#include "platform/number_text.h"

namespace morvek::report {

namespace {

// Call it once per metric name and before that name's samples: the format allows one HELP and one
// TYPE line for a name. help goes out unescaped, so it must hold no backslash or line break.
void Family(std::string& out, const char* name, const char* type, const char* help) {
  out += "# HELP ";
  out += name;
  out += ' ';
  out += help;
  out += "\n# TYPE ";
  out += name;
  out += ' ';
  out += type;
  out += '\n';
}

// A sample with no label, one (label, value) or two: {event="PurgAllMssg",kind="messages"}.
struct Label {
  std::string_view name, value;
};

void Sample(std::string& out, const char* name, std::initializer_list<Label> labels,
            double number) {
  out += name;
  // The first label brings the opening brace and later ones a comma, so a sample without labels
  // gets no braces.
  const char* separator = "{";
  for (const Label& l : labels) {
    out += separator;
    out += l.name;
    out += "=\"";
    out += LabelValue(l.value);
    out += '"';
    separator = ",";
  }
  if (labels.size()) out += '}';
  out += ' ';
  out += platform::ExactNumber(number);
  out += '\n';
}

}  // namespace

// Works in one pass over the input, so a backslash it adds is not escaped again: a"b becomes a\"b,
// and a single backslash becomes two.
std::string LabelValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string MetricsText(const History& history) {
  std::string out;
  if (history.records.empty()) return out;
  const RunRecord& last = history.records.back();

  Family(out, "morvek_last_run_timestamp_seconds", "gauge",
         "When the last run ended, seconds since 1970.");
  Sample(out, "morvek_last_run_timestamp_seconds", {}, static_cast<double>(last.end.seconds));
  Family(out, "morvek_last_run_success", "gauge", "1 when the last run completed, else 0.");
  Sample(out, "morvek_last_run_success", {}, last.outcome == Outcome::kCompleted ? 1 : 0);
  Family(out, "morvek_last_run_exit_status", "gauge", "The exit status of the last run.");
  Sample(out, "morvek_last_run_exit_status", {}, last.exit_status);
  Family(out, "morvek_run_duration_seconds", "gauge", "How long the last run took.");
  Sample(out, "morvek_run_duration_seconds", {}, last.seconds);
  // Only a completed night moves it: a night that failed or never ran leaves it behind.
  const RunRecord* last_night = nullptr;
  // The newest record stands last, so the last match is the latest completed night.
  for (const RunRecord& r : history.records)
    if (IsNight(r.kind) && r.outcome == Outcome::kCompleted) last_night = &r;
  if (last_night) {
    Family(out, "morvek_last_success_timestamp_seconds", "gauge",
           "When the last completed night ended, seconds since 1970.");
    Sample(out, "morvek_last_success_timestamp_seconds", {},
           static_cast<double>(last_night->end.seconds));
  }

  // Keyed by event and kind, so that runs sharing an event add up: 3 messages in one run and 4 in
  // the next give one sample of 7.
  std::map<std::pair<std::string, Item>, int64_t> purged;
  ItemCounts by_kind;
  const RunRecord* last_backup = nullptr;
  BaseCounts bases;
  for (const RunRecord& r : history.records) {
    for (const EventRecord& e : r.events)
      if (e.purged)
        for (const auto& [item, n] : *e.purged) purged[{e.key, item}] += n;
    for (const auto& [item, n] : r.Purged()) by_kind[item] += n;
    // A later run that backed up no file does not displace an earlier backup.
    if (!r.backup_files.empty()) last_backup = &r;
    // Each base is taken on its own: when the newest run counted only users, messages keep the
    // count of an earlier run. The test asks whether a count is there, not whether it is above
    // zero, so a count of 0 still replaces an older one.
    if (r.bases.users) bases.users = r.bases.users;
    if (r.bases.messages) bases.messages = r.bases.messages;
    if (r.bases.subjects) bases.subjects = r.bases.subjects;
    if (r.bases.files) bases.files = r.bases.files;
  }
  if (!purged.empty()) {
    Family(out, "morvek_items_purged_total", "counter",
           "Items the server accepted the events' commands for, by event and kind, over the "
           "whole history.");
    for (const auto& [event_kind, n] : purged)
      Sample(out, "morvek_items_purged_total",
             {{"event", event_kind.first}, {"kind", ItemName(event_kind.second)}},
             static_cast<double>(n));
    Family(out, "morvek_items_purged_by_kind_total", "counter",
           "Items the server accepted, by kind, over the whole history.");
    for (const auto& [item, n] : by_kind)
      Sample(out, "morvek_items_purged_by_kind_total", {{"kind", ItemName(item)}},
             static_cast<double>(n));
  }
  if (last_backup) {
    Family(out, "morvek_backup_bytes", "gauge", "Size of each .qrz of the last backup.");
    for (const BackupFile& f : last_backup->backup_files)
      Sample(out, "morvek_backup_bytes", {{"file", f.name}}, static_cast<double>(f.qrz_bytes));
  }
  if (bases.users || bases.messages || bases.subjects || bases.files) {
    Family(out, "morvek_base_records", "gauge", "Records in each base at its last count.");
    if (bases.users) Sample(out, "morvek_base_records", {{"base", "users"}}, *bases.users);
    if (bases.messages) Sample(out, "morvek_base_records", {{"base", "messages"}}, *bases.messages);
    if (bases.subjects) Sample(out, "morvek_base_records", {{"base", "subjects"}}, *bases.subjects);
    if (bases.files) Sample(out, "morvek_base_records", {{"base", "files"}}, *bases.files);
  }
  return out;
}

}  // namespace morvek::report

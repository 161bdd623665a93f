/*
 * Translates a run record to JSON and back with nlohmann's ordered_json, which keeps the keys in
 * the order they are added. ToJson builds one tree that RecordLine and RecordPretty print in two
 * layouts. ParseRecord goes the other way: it parses without exceptions, and FromJson checks each
 * field's type before fetching it. Fields that identify a run must be present and valid, while
 * many details may be missing and then keep their defaults. A key renamed in ToJson must be
 * renamed in FromJson as well.
 */
#include "morvek/report/record_json.h"

#include <nlohmann/json.hpp>

namespace morvek::report {

namespace {

using nlohmann::ordered_json;

// An absent value is written as an explicit null, so the key is present in each record and cannot
// be mistaken for a count of 0.
template <typename T>
ordered_json OrNull(const std::optional<T>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

// Keeps two cases apart: no counts at all gives null, counts with no entries give an empty object.
// ReadCounts restores the same difference.
ordered_json Counts(const std::optional<ItemCounts>& counts) {
  if (!counts) return nullptr;
  ordered_json j = ordered_json::object();
  for (const auto& [item, n] : *counts) j[std::string(ItemName(item))] = n;
  return j;
}

ordered_json ToJson(const RunRecord& r) {
  ordered_json j;
  j["schema"] = r.schema;
  j["kind"] = KindName(r.kind);
  j["start"] = IsoTime(r.start);
  j["end"] = IsoTime(r.end);
  j["outcome"] = OutcomeName(r.outcome);
  j["exit_status"] = r.exit_status;
  j["reason"] = OrNull(r.reason);
  j["seconds"] = r.seconds;
  // Made an array from the start, so that a run without events writes [] and not null.
  ordered_json events = ordered_json::array();
  for (const EventRecord& e : r.events) {
    ordered_json event = {{"key", e.key},
                          {"ran", e.ran},
                          {"purged", Counts(e.purged)},
                          {"refused", Counts(e.refused)},
                          {"unanswered", Counts(e.unanswered)},
                          {"seconds", e.seconds}};
    if (e.held) event["held"] = *e.held;  // only on an event the brake held
    events.push_back(std::move(event));
  }
  j["events"] = std::move(events);
  // has_backup decides, not the lists: a backup that started but handled no file is written as an
  // object with two empty lists, a run without a backup as null.
  if (r.has_backup) {
    ordered_json files = ordered_json::array();
    for (const BackupFile& f : r.backup_files)
      files.push_back({{"name", f.name}, {"source_bytes", f.source_bytes},
                       {"qrz_bytes", f.qrz_bytes}, {"seconds", f.seconds}, {"kept", f.kept}});
    ordered_json skipped = ordered_json::array();
    for (const SkippedFile& s : r.skipped)
      skipped.push_back({{"name", s.name}, {"reason", s.reason}});
    j["backup"] = {{"files", std::move(files)}, {"skipped", std::move(skipped)}};
  } else {
    j["backup"] = nullptr;
  }
  j["bases"] = {{"users", OrNull(r.bases.users)},
                {"messages", OrNull(r.bases.messages)},
                {"subjects", OrNull(r.bases.subjects)},
                {"files", OrNull(r.bases.files)}};
  j["server_time"] = OrNull(r.server_time);
  // Stored as seconds but written as ISO text; FromJson turns the text back into seconds.
  j["host_time"] = r.host_time ? ordered_json(IsoTime(MomentOf(*r.host_time)))
                               : ordered_json(nullptr);
  return j;
}

// Field readers: false when the field is missing or of another type.
bool Text(const ordered_json& j, const char* name, std::string* out) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_string()) return false;
  *out = it->get<std::string>();
  return true;
}

// Leaves *out alone when it returns false, so a caller that ignores the result keeps the default.
// Any JSON number passes, and a fraction is cut when T is an integer type.
template <typename T>
bool Number(const ordered_json& j, const char* name, T* out) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number()) return false;
  *out = it->get<T>();
  return true;
}

// A number or null (missing counts as null).
template <typename T>
bool Nullable(const ordered_json& j, const char* name, std::optional<T>* out) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) {
    out->reset();
    return true;
  }
  if (!it->is_number()) return false;
  *out = it->get<T>();
  return true;
}

// An event's counts: schema 2's object of kinds (unknown kinds passed over), or schema
// 1's one number, taken as the event's first kind; missing or null is nullopt.
bool ReadCounts(const ordered_json& e, const char* name, std::string_view key,
                std::optional<ItemCounts>* out) {
  out->reset();
  auto it = e.find(name);
  if (it == e.end() || it->is_null()) return true;
  // Goes by the type of the value, not by the record's schema number. A plain 12 becomes one entry
  // of 12 under the first kind of the event's row; with an unknown key, or an event that names no
  // items, the number is dropped but the record stays readable.
  if (it->is_number()) {
    const EventRow* row = EventOfKey(key);
    if (!row || !row->names_items()) return true;
    *out = ItemCounts{{row->kinds[0], it->get<int64_t>()}};
    return true;
  }
  if (!it->is_object()) return false;
  // Engaged before the loop, so that an empty object reads as counts without entries and not as no
  // counts.
  out->emplace();
  for (const auto& [kind, n] : it->items()) {
    Item item;
    // Checked before the kind is looked up: a value that is not a number refuses the record even
    // under an unknown kind.
    if (!n.is_number()) return false;
    if (ParseItem(kind, &item)) (**out)[item] = n.get<int64_t>();
  }
  return true;
}

bool Moment_(const ordered_json& j, const char* name, Moment* out) {
  std::string text;
  return Text(j, name, &text) && ParseIsoTime(text, out);
}

bool FromJson(const ordered_json& j, RunRecord* r) {
  if (!j.is_object()) return false;
  std::string kind, outcome;
  // A schema above kSchema is refused, since its fields could mean something else here. Raising
  // kSchema therefore means that FromJson must still read the older forms.
  if (!Number(j, "schema", &r->schema) || r->schema < 1 || r->schema > kSchema) return false;
  if (!Text(j, "kind", &kind) || !ParseKind(kind, &r->kind)) return false;
  if (!Text(j, "outcome", &outcome) || !ParseOutcome(outcome, &r->outcome)) return false;
  if (!Moment_(j, "start", &r->start) || !Moment_(j, "end", &r->end)) return false;
  if (!Number(j, "exit_status", &r->exit_status)) return false;
  // The result is ignored on purpose: a record without a duration is still a record.
  Number(j, "seconds", &r->seconds);
  if (auto it = j.find("reason"); it != j.end() && it->is_string())
    r->reason = it->get<std::string>();
  // No events array means no events, but an entry without a key refuses the whole record rather
  // than being passed over.
  if (auto it = j.find("events"); it != j.end() && it->is_array()) {
    for (const ordered_json& e : *it) {
      EventRecord event;
      if (!e.is_object() || !Text(e, "key", &event.key)) return false;
      auto ran = e.find("ran");
      // Anything but a true boolean reads as not run, a missing field included.
      event.ran = ran != e.end() && ran->is_boolean() && ran->get<bool>();
      if (!ReadCounts(e, "purged", event.key, &event.purged) ||
          !ReadCounts(e, "refused", event.key, &event.refused) ||
          !ReadCounts(e, "unanswered", event.key, &event.unanswered))
        return false;
      Number(e, "seconds", &event.seconds);
      if (auto held = e.find("held"); held != e.end() && held->is_string())
        event.held = held->get<std::string>();
      r->events.push_back(std::move(event));
    }
  }
  if (auto it = j.find("backup"); it != j.end() && it->is_object()) {
    // Set by the presence of the object alone, so a backup with empty lists survives the round
    // trip.
    r->has_backup = true;
    if (auto files = it->find("files"); files != it->end() && files->is_array()) {
      for (const ordered_json& f : *files) {
        BackupFile file;
        if (!f.is_object() || !Text(f, "name", &file.name)) return false;
        Number(f, "source_bytes", &file.source_bytes);
        Number(f, "qrz_bytes", &file.qrz_bytes);
        Number(f, "seconds", &file.seconds);
        auto kept = f.find("kept");
        file.kept = kept != f.end() && kept->is_boolean() && kept->get<bool>();
        r->backup_files.push_back(std::move(file));
      }
    }
    if (auto skipped = it->find("skipped"); skipped != it->end() && skipped->is_array()) {
      for (const ordered_json& s : *skipped) {
        SkippedFile file;
        if (!s.is_object() || !Text(s, "name", &file.name)) return false;
        Text(s, "reason", &file.reason);
        r->skipped.push_back(std::move(file));
      }
    }
  }
  if (auto it = j.find("bases"); it != j.end() && it->is_object()) {
    if (!Nullable(*it, "users", &r->bases.users) ||
        !Nullable(*it, "messages", &r->bases.messages) ||
        !Nullable(*it, "subjects", &r->bases.subjects) ||
        !Nullable(*it, "files", &r->bases.files))
      return false;
  }
  if (!Nullable(j, "server_time", &r->server_time)) return false;
  Moment host;
  // A null or unreadable host time just leaves the field absent; unlike server_time it does not
  // refuse the record.
  if (Moment_(j, "host_time", &host)) r->host_time = host.seconds;
  return true;
}

}  // namespace

std::string RecordLine(const RunRecord& record) {
  // Invalid UTF-8 in a name is replaced rather than thrown about.
  return ToJson(record).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string RecordPretty(const RunRecord& record) {
  // The same tree and the same handling of bad UTF-8 as RecordLine, so the two outputs differ in
  // white space only.
  return ToJson(record).dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

bool ParseRecord(std::string_view text, RunRecord* record) {
  // With exceptions off, bad JSON comes back as a discarded value, which has to be tested before
  // anything is read from it.
  ordered_json j = ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return false;
  // Filled on the side and moved over only on success, so a refused line leaves the caller's
  // record untouched and not half filled.
  RunRecord parsed;
  if (!FromJson(j, &parsed)) return false;
  *record = std::move(parsed);
  return true;
}

}  // namespace morvek::report

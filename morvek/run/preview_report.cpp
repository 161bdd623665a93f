/*
 * Renders a rehearsed maintenance run for the sysop, as plain text or as a JSON document. Both
 * forms take the events, the brake's findings and the item catalogue from one PreviewReport, and
 * both get their figures from EventTallies, so their totals agree. The catalogue turns each
 * command into a record; commands that name none, such as the server's purges by age, are put into
 * words by CutoffWords instead. The catalogue must have been read before, or the records appear as
 * not found.
 */
#include "morvek/run/preview_report.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "morvek/run/brake.h"
#include "morvek/run/event_log.h"
#include "morvek/run/run_texts.h"
#include "morvek/run/server_time.h"
#include "morvek/settings/keys.h"
#include "platform/clock.h"
#include "platform/number_text.h"
#include "platform/shown_text.h"

namespace morvek {

namespace {

// A server time as the sysop reads dates: "2026-12-24 02:00", local time.
std::string DateWords(uint32_t date) {
  return date == 0 ? std::string("no date") : platform::LocalMinuteText(CalendarTime(date));
}

std::string ReferenceWords(const PreviewBrake& brake) {
  switch (brake.reference.state) {
    case BrakeReference::State::kMissing:
      return "no completed run recorded yet (" + ReferenceShownPath() + ")";
    case BrakeReference::State::kDamaged:
      return ReferenceShownPath() + " is damaged";
    case BrakeReference::State::kPresent:
      break;
  }
  return "last completed run " + DateWords(brake.reference.last_run);
}

// The fixed words of the JSON field reference_state, where ReferenceWords gives a sentence for the
// text form.
const char* ReferenceState(const PreviewBrake& brake) {
  switch (brake.reference.state) {
    case BrakeReference::State::kMissing: return "missing";
    case BrakeReference::State::kDamaged: return "damaged";
    case BrakeReference::State::kPresent: break;
  }
  return "present";
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// This order is the order of the counts in the text and of the keys in the JSON totals. kNone is
// left out, as no record is tallied under it.
constexpr ItemKind kKinds[] = {ItemKind::kCaller, ItemKind::kMessage, ItemKind::kSubject,
                               ItemKind::kFile};

// Searching backwards from position 0 can match only at the very start, so the text elsewhere in a
// command does not count.
bool IsDeletion(const std::string& command) { return command.rfind("[delete(", 0) == 0; }

// The records an event names, by kind: deleted, and others it changes (memberships reset).
struct Tally {
  // Sets, because one record may be named by several commands: three commands that change caller
  // 17 count as one membership reset. The index is the ItemKind value, hence five places with the
  // one for kNone unused.
  std::array<std::set<uint32_t>, 5> deleted, changed;
  // A plain sum over the events' file lists, without the removal of duplicates that the id sets
  // give.
  size_t on_disk = 0;

  // Subjects in gone_subjects are left out: an earlier event deleted them.
  void Add(const EventRecord& event, const ItemCatalogue& items,
           const std::set<uint32_t>& gone_subjects = {}) {
    for (const std::string& command : event.commands) {
      const PreviewItem item = items.Describe(command);
      if (item.kind == ItemKind::kNone) continue;
      if (item.kind == ItemKind::kSubject && gone_subjects.count(item.id)) continue;
      (IsDeletion(command) ? deleted : changed)[static_cast<size_t>(item.kind)].insert(item.id);
    }
    on_disk += event.files.size();
  }
  // "3 callers, 1,120 messages, 2 memberships reset, 5 files deleted on disk"; empty for
  // none.
  std::string Words() const {
    std::string out;
    auto add = [&](size_t n, const char* one, const char* many) {
      out += (out.empty() ? "" : ", ") + platform::GroupedNumber(static_cast<int64_t>(n)) + " " +
             (n == 1 ? one : many);
    };
    for (ItemKind kind : kKinds)
      if (size_t n = deleted[static_cast<size_t>(kind)].size())
        add(n, ItemKindWord(kind), ItemKindWord(kind, true));
    // Only callers are looked up among the changed records; changes under another kind would not
    // show in these words.
    if (size_t n = changed[static_cast<size_t>(ItemKind::kCaller)].size())
      add(n, "membership reset", "memberships reset");
    if (on_disk > 0) add(on_disk, "file deleted on disk", "files deleted on disk");
    return out;
  }
};

// Each event's tally and the night's (the events the brake does not hold). The run deletes
// a subject once a night: it counts in the first event that deletes it, as the run's
// record counts it; a later event's command for it is refused.
std::vector<Tally> EventTallies(const PreviewReport& report, Tally* night) {
  // One tally per event in the order of events(): the callers below pair the two lists by index.
  std::vector<Tally> tallies;
  std::set<uint32_t> gone_subjects;
  for (const EventRecord& event : report.events->events()) {
    // The reference holds until the next emplace_back, so it must not outlive this turn of the
    // loop.
    Tally& tally = tallies.emplace_back();
    tally.Add(event, *report.items, gone_subjects);
    // A held event keeps its own tally for display but adds nothing to the night, and its subjects
    // do not count as gone. If events A and B both delete subject 7, A shows 1 and B shows 0; with
    // A held, both show 1. The night has 1 either way.
    if (!event.held.empty()) continue;
    night->Add(event, *report.items);
    const auto& subjects = tally.deleted[static_cast<size_t>(ItemKind::kSubject)];
    // Recorded only after the event's own tally is done, so that its subjects are hidden from
    // later events and not from itself.
    gone_subjects.insert(subjects.begin(), subjects.end());
  }
  return tallies;
}

// "caller 17 Bob Smith, last call 2026-03-01 12:00"
std::string ItemWords(const PreviewItem& item, const std::string& disk_path) {
  std::string out = std::string(ItemKindWord(item.kind)) + " " + std::to_string(item.id);
  // Without a record there is no name, date or size to show, so the text ends with the id.
  if (!item.found) return out + " (not in its base)";
  const std::string name = "\"" + platform::ShownText(item.name) + "\"";
  switch (item.kind) {
    case ItemKind::kCaller:
      out += " " + name + ", last call " + DateWords(item.date);
      break;
    case ItemKind::kMessage:
      out += " in " + name + ", " + DateWords(item.date);
      break;
    case ItemKind::kSubject:
      out += " " + name + ", " + Count(static_cast<size_t>(item.messages), "message", "messages");
      break;
    case ItemKind::kFile:
      out += " " + name + " in " + platform::ShownText(item.library) + ", " +
             Count(item.size, "byte", "bytes") + ", " + DateWords(item.date);
      // The path is named only when the command has a disk file paired with it.
      if (!disk_path.empty()) out += "; deletes " + platform::ShownText(disk_path);
      break;
    case ItemKind::kNone:
      break;
  }
  return out;
}

}  // namespace

// Returns an empty text for a command that is no purge by age; callers use that as their test.
std::string CutoffWords(const std::string& command) {
  long a = 0, b = 0;
  char end = 0;
  // sscanf's result does not tell whether the text after the last number matched. Reading one more
  // character does: "[purgelog(1000)]" gives 2 with end as ']', while "[purgelog(1000" gives only
  // 1. The cast to uint32_t also restores a date printed as a negative number: -1 becomes
  // 4294967295.
  if (std::sscanf(command.c_str(), "[purgelog(%ld)%c", &a, &end) == 2 && end == ']')
    return "call-log entries dated before " + DateWords(static_cast<uint32_t>(a));
  if (std::sscanf(command.c_str(), "[purgemail(%ld,%ld)%c", &a, &b, &end) == 3 && end == ']') {
    std::string words;
    // kLongAgo in either place means that half is not mentioned; with both at kLongAgo the text is
    // empty, as for a command that purges nothing by age.
    if (static_cast<uint32_t>(a) != kLongAgo)
      words = "read mail dated before " + DateWords(static_cast<uint32_t>(a));
    if (static_cast<uint32_t>(b) != kLongAgo) {
      if (!words.empty()) words += ", ";
      words += "unread mail dated before " + DateWords(static_cast<uint32_t>(b));
    }
    return words;
  }
  return "";
}

std::string PreviewText(const PreviewReport& report) {
  const PreviewBrake& brake = *report.brake;
  std::string out = "Preview of the maintenance run at " +
                    platform::LocalMinuteText(report.start_time) + "; nothing was changed.\n";
  out += "Safety brake: " + ReferenceWords(brake) + "; ";
  // brake.clock holds the reason for holding the purges and is empty when there is none.
  out += brake.clock.empty() ? std::string("the clock passes") : "every purge held: " + brake.clock;
  // A share of 0 leaves this part out of the line.
  if (brake.settings.max_purge_share > 0)
    out += "; MaxPurgeShare " + std::to_string(brake.settings.max_purge_share) + "%";
  out += ".\n";
  for (const Decision& decision : report.events->decisions())
    out += "Safety rule (" + decision.rule + "): " + decision.text + "\n";
  if (report.summary) out += "\n";
  if (report.events->events().empty()) out += "\nNo event is switched on.\n";
  Tally night;
  const std::vector<Tally> tallies = EventTallies(report, &night);
  for (size_t e = 0; e < tallies.size(); ++e) {
    const EventRecord& event = report.events->events()[e];
    const Tally& tally = tallies[e];
    out += (report.summary ? "" : "\n") + event.title + " (" + event.key + "): ";
    // The string_view makes this a comparison of contents. A started program has no records to
    // count, so its entry ends with this line.
    if (event.key == std::string_view(key::RunProg)) {
      out += "would start \"" + event.program + "\"\n";
      continue;
    }
    // The loop below asks tally.Words() again, not counts, because counts grows with each cutoff:
    // a second purge command must still be added, after a comma. Cutoffs appear only when the
    // event names no records or files to count.
    std::string counts = tally.Words();
    // The server's own purges by age say what they take.
    for (const std::string& command : event.commands)
      if (std::string words = CutoffWords(command); !words.empty() && tally.Words().empty())
        counts += (counts.empty() ? "the server purges " : ", ") + words;
    // Commands that gave neither a count nor a cutoff are shown by their number, so "nothing" is
    // left for an event without commands.
    if (counts.empty())
      counts = event.commands.empty() ? std::string("nothing")
                                      : Count(event.commands.size(), "command", "commands");
    out += counts;
    // The counts before this stay in place: they tell what the event would have purged.
    if (!event.held.empty()) out += "; HELD by the safety brake, nothing is sent: " + event.held;
    out += "\n";
    // The summary form ends each event here; its commands and its own safety decisions belong to
    // the full form.
    if (report.summary) continue;
    for (size_t i = 0; i < event.commands.size(); ++i) {
      const std::string& command = event.commands[i];
      const PreviewItem item = report.items->Describe(command);
      // command_files runs parallel to commands but may be shorter; a command past its end has no
      // disk file.
      const std::string disk = i < event.command_files.size() ? event.command_files[i] : "";
      if (item.kind == ItemKind::kNone) {
        out += "  " + command;
        const std::string words = CutoffWords(command);
        if (!words.empty()) out += "  (" + words + ")";
      } else {
        out += "  " + ItemWords(item, disk);
        // The item's words do not say what changes about a record that stays, so the command
        // itself follows.
        if (!IsDeletion(command)) out += ": " + command;
      }
      out += "\n";
    }
    for (const Decision& decision : event.decisions)
      out += "  safety rule (" + decision.rule + "): " + decision.text + "\n";
  }
  // The night's tally leaves out held events, so this total can be lower than the sum of the lines
  // above.
  const std::string total = night.Words();
  out += "\nTotal: " + (total.empty() ? std::string("nothing is purged") : total) + ".\n";
  return out;
}

std::string PreviewJson(const PreviewReport& report) {
  using json = nlohmann::ordered_json;
  const ServerTimeValue now = ServerTime(report.start_time);
  const PreviewBrake& brake = *report.brake;
  auto decisions = [](const std::vector<Decision>& list) {
    // Starting from an explicit array makes an empty list appear as [] and not as null.
    json out = json::array();
    for (const Decision& d : list) out.push_back({{"rule", d.rule}, {"text", d.text}});
    return out;
  };
  auto items = [&](const EventRecord& event) {
    json out = json::array();
    for (size_t i = 0; i < event.commands.size(); ++i) {
      const PreviewItem item = report.items->Describe(event.commands[i]);
      // Commands without a record are left out here, so items may be shorter than commands; the
      // loop still goes by the command's index, which command_files needs.
      if (item.kind == ItemKind::kNone) continue;
      // Name, date and server_time are null for a record that was not found, and the dates also
      // when the stored date is 0. Readers can thus tell a missing value from an empty one.
      json entry = {{"command", event.commands[i]},
                    {"kind", ItemKindWord(item.kind)},
                    {"id", item.id},
                    {"found", item.found},
                    {"name", item.found ? json(item.name) : json(nullptr)},
                    {"date", item.found && item.date ? json(DateWords(item.date)) : json(nullptr)},
                    {"server_time", item.found && item.date ? json(item.date) : json(nullptr)}};
      if (item.kind == ItemKind::kSubject) entry["messages"] = item.messages;
      if (item.kind == ItemKind::kFile) {
        entry["library"] = item.library;
        entry["size"] = item.size;
        // The conditional makes a temporary string, which the reference keeps alive to the end of
        // this block.
        const std::string& disk = i < event.command_files.size() ? event.command_files[i] : "";
        entry["path"] = disk.empty() ? json(nullptr) : json(disk);
      }
      out.push_back(std::move(entry));
    }
    return out;
  };
  auto totals = [](const Tally& tally) {
    json out = json::object();
    // Zero counts are written too, unlike in Tally::Words, so the same keys are present for every
    // event.
    for (ItemKind kind : kKinds)
      out[ItemKindWord(kind, true)] = tally.deleted[static_cast<size_t>(kind)].size();
    out["callers_reset"] = tally.changed[static_cast<size_t>(ItemKind::kCaller)].size();
    out["files_on_disk"] = tally.on_disk;
    return out;
  };
  Tally night;
  const std::vector<Tally> tallies = EventTallies(report, &night);
  json events = json::array();
  for (size_t i = 0; i < tallies.size(); ++i) {
    const EventRecord& event = report.events->events()[i];
    const Tally& tally = tallies[i];
    // "count" is the number of commands, repeats and already deleted subjects included, and may
    // exceed the figures in "totals", which count distinct records.
    json e = {{"key", event.key},
              {"title", event.title},
              {"count", event.commands.size()},
              {"commands", event.commands},
              {"items", items(event)},
              {"totals", totals(tally)},
              {"files", event.files},
              {"held", event.held.empty() ? json(nullptr) : json(event.held)},
              {"decisions", decisions(event.decisions)}};
    json cutoffs = json::array();
    for (const std::string& command : event.commands)
      if (std::string words = CutoffWords(command); !words.empty()) cutoffs.push_back(words);
    // Present only for events with a purge by age, so a reader must expect the key to be absent.
    if (!cutoffs.empty()) e["cutoffs"] = cutoffs;
    if (event.key == std::string_view(key::RunProg)) e["program"] = event.program;
    events.push_back(std::move(e));
  }
  // Stays null unless a last run was read; reference_state then tells missing from damaged.
  json reference = nullptr;
  if (brake.reference.state == BrakeReference::State::kPresent)
    reference = {{"server_time", brake.reference.last_run},
                 {"time", ServerTimeText(brake.reference.last_run)}};
  // The ordered json type keeps the keys as listed here. These closing totals are the night's,
  // without held events, while each event's own totals are given even when it is held.
  json document = {
      {"server_time", now},
      {"time", CtimeText(report.start_time).substr(0, 24)},
      {"brake",
       {{"clock_brake", brake.settings.clock_brake},
        {"max_gap_days", brake.settings.max_gap_days},
        {"backup_brake", brake.settings.backup_brake},
        {"max_purge_share", brake.settings.max_purge_share},
        {"reference_state", ReferenceState(brake)},
        {"reference", reference},
        {"held", brake.clock.empty() ? json(nullptr) : json(brake.clock)}}},
      {"decisions", decisions(report.events->decisions())},
      {"events", events},
      {"totals", totals(night)}};
  // Texts from the server may hold bytes that are not UTF-8: replaced, never thrown on.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace morvek

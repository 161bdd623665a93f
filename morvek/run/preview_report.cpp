/*
 * Turns a recorded run and the brake's findings into one string, as plain text or as JSON, and
 * leaves the printing to the caller. Both forms walk the same list of events and hand an event's
 * commands to CutoffWords, which reads the dates back out of the command text itself. The report
 * only points at its events and its brake, and both pointers are followed untested, so they must
 * be set and stay alive for the call.
 */
#include "morvek/run/preview_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "morvek/run/brake.h"
#include "morvek/run/event_log.h"
#include "morvek/run/run_texts.h"
#include "morvek/run/server_time.h"
#include "morvek/settings/keys.h"

namespace morvek {

namespace {

// last_run is read only when the state is kPresent; the other two states name the path of the
// reference instead.
std::string ReferenceWords(const PreviewBrake& brake) {
  switch (brake.reference.state) {
    case BrakeReference::State::kMissing:
      return "no completed run recorded yet (" + ReferenceShownPath() + ")";
    case BrakeReference::State::kDamaged:
      return ReferenceShownPath() + " is damaged: taken as a first run";
    case BrakeReference::State::kPresent:
      break;
  }
  return "last completed run " + ServerTimeText(brake.reference.last_run);
}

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

}  // namespace

std::string CutoffWords(const std::string& command) {
  long a = 0, b = 0;
  char end = 0;
  // The closing %c proves that the text went on past the number: sscanf counts conversions, so a
  // mismatch in literal text after the last one would not show. "[purgelog(86400)]" gives a =
  // 86400 and end = ']', hence 2; "[purgelog(86400)" stops at 1 and is passed over.
  if (std::sscanf(command.c_str(), "[purgelog(%ld)%c", &a, &end) == 2 && end == ']')
    return "call-log entries dated before " + ServerTimeText(static_cast<uint32_t>(a));
  if (std::sscanf(command.c_str(), "[purgemail(%ld,%ld)%c", &a, &b, &end) == 3 && end == ']') {
    std::string words;
    // Either half may be kLongAgo and is then left out; with both, the result is empty, as for a
    // command without a cutoff. The cast restores 32 bits, so a number printed as -1 compares as
    // 4294967295.
    if (static_cast<uint32_t>(a) != kLongAgo)
      words = "read mail dated before " + ServerTimeText(static_cast<uint32_t>(a));
    if (static_cast<uint32_t>(b) != kLongAgo) {
      if (!words.empty()) words += ", ";
      words += "unread mail dated before " + ServerTimeText(static_cast<uint32_t>(b));
    }
    return words;
  }
  return "";
}

std::string PreviewText(const PreviewReport& report) {
  const ServerTimeValue now = ServerTime(report.start_time);
  const PreviewBrake& brake = *report.brake;
  std::string ctime = CtimeText(report.start_time);
  // Takes off the line break that ends the ctime-style text, so that the sentence runs on.
  ctime.pop_back();
  std::string out = "Preview of the maintenance run at " + ctime +
                    " (server time " + std::to_string(now) + "); nothing was changed.\n";
  out += "Safety brake: " + ReferenceWords(brake) + "; ";
  out += brake.clock.empty() ? std::string("the clock passes") : "every purge held: " + brake.clock;
  if (brake.settings.max_purge_share > 0)
    out += "; MaxPurgeShare " + std::to_string(brake.settings.max_purge_share) + "%";
  out += ".\n";
  for (const Decision& decision : report.events->decisions())
    out += "Safety rule (" + decision.rule + "): " + decision.text + "\n";
  if (report.events->events().empty()) out += "\nNo event is switched on.\n";
  for (const EventRecord& event : report.events->events()) {
    out += "\n" + event.title + " (" + event.key + "): ";
    if (event.key == std::string_view(key::RunProg)) {
      out += "would start \"" + event.program + "\"\n";
      continue;
    }
    out += Count(event.commands.size(), "command", "commands");
    if (!event.files.empty()) out += ", " + Count(event.files.size(), "file", "files") + " on disk";
    // A held event still lists its commands and files below, as what it would have done.
    if (!event.held.empty()) out += "; HELD by the safety brake, nothing is sent: " + event.held;
    out += "\n";
    for (const std::string& command : event.commands) {
      out += "  " + command;
      const std::string words = CutoffWords(command);
      if (!words.empty()) out += "  (" + words + ")";
      out += "\n";
    }
    for (const std::string& file : event.files) out += "  delete on disk: " + file + "\n";
    for (const Decision& decision : event.decisions)
      out += "  safety rule (" + decision.rule + "): " + decision.text + "\n";
  }
  return out;
}

std::string PreviewJson(const PreviewReport& report) {
  using json = nlohmann::ordered_json;
  const ServerTimeValue now = ServerTime(report.start_time);
  const PreviewBrake& brake = *report.brake;
  auto decisions = [](const std::vector<Decision>& list) {
    json out = json::array();
    // The list is already an array, so these braces append one object with two keys.
    for (const Decision& d : list) out.push_back({{"rule", d.rule}, {"text", d.text}});
    return out;
  };
  json events = json::array();
  for (const EventRecord& event : report.events->events()) {
    json e = {{"key", event.key},
              {"title", event.title},
              {"count", event.commands.size()},
              {"commands", event.commands},
              {"files", event.files},
              {"held", event.held.empty() ? json(nullptr) : json(event.held)},
              {"decisions", decisions(event.decisions)}};
    json cutoffs = json::array();
    // A command without a cutoff adds nothing, so positions here do not match those in commands:
    // of three commands with only the third dated, cutoffs holds one entry.
    for (const std::string& command : event.commands)
      if (std::string words = CutoffWords(command); !words.empty()) cutoffs.push_back(words);
    if (!cutoffs.empty()) e["cutoffs"] = cutoffs;
    if (event.key == std::string_view(key::RunProg)) e["program"] = event.program;
    events.push_back(std::move(e));
  }
  // Stays null for a missing or damaged reference; reference_state tells the two apart.
  json reference = nullptr;
  if (brake.reference.state == BrakeReference::State::kPresent)
    reference = {{"server_time", brake.reference.last_run},
                 {"time", ServerTimeText(brake.reference.last_run)}};
  // The first 24 characters are the ctime-style text without its line break. An empty clock text
  // becomes null, so a reader tests held for null, not for an empty string.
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
      {"events", events}};
  // Texts from the server may hold bytes that are not UTF-8: replaced, never thrown on.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace morvek

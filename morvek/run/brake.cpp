#include "morvek/run/brake.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "morvek/host/run_control.h"
#include "morvek/report/recorder.h"
#include "morvek/run/event_log.h"
#include "morvek/run/run_context.h"
#include "morvek/run/run_settings.h"
#include "morvek/run/run_texts.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/path_join.h"

namespace morvek {

namespace {

constexpr char kStateName[] = "morvek.state";
constexpr char kStateHeader[] = "; Morvek's safety brake: the last completed run. Written by Morvek.";
constexpr char kLastRunKey[] = "LastRun=";

// A count (ParseCount) within [low, high].
bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t* out) {
  const std::optional<int64_t> v = ParseCount(text);
  if (!v || *v < low || *v > high) return false;
  *out = *v;
  return true;
}

// A Yes/No key of SAFETY; anything else than a value beginning with Y or N is out of range.
bool ReadYesNo(std::string_view key, SafetyRead* read) {
  std::string value = ReadValue(section::SAFETY, key);
  char first = value.empty() ? '\0' : static_cast<char>(value[0] & ~0x20);
  if (first == 'Y') return true;
  if (first == 'N') return false;
  read->complaints.push_back(
      {std::string(key), value, std::string(DefaultOf(section::SAFETY, key).value)});
  return DefaultYes(section::SAFETY, key);
}

int32_t ReadNumber(std::string_view key, int32_t fallback, int64_t low, int64_t high,
                   SafetyRead* read) {
  std::string fallback_text = std::to_string(fallback);
  std::string value = ReadValue(section::SAFETY, key);
  int64_t v = 0;
  if (ParseNumber(value, low, high, &v)) return static_cast<int32_t>(v);
  read->complaints.push_back({std::string(key), value, fallback_text});
  return fallback;
}

std::string WithoutNewline(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string BackupDirectory() { return ReadDirectorySetting(key::BUDir); }

}  // namespace

SafetyRead ReadSafetySettings() {
  SafetyRead read;
  SafetySettings& s = read.settings;
  s.clock_brake = ReadYesNo(key::ClockBrake, &read);
  s.max_gap_days = ReadNumber(key::MaxGapDays, s.max_gap_days, 1, 36500, &read);
  s.backup_brake = ReadYesNo(key::BackupBrake, &read);
  s.max_purge_share = ReadNumber(key::MaxPurgeShare, s.max_purge_share, 0, 100, &read);
  return read;
}

std::string ReferencePath() { return DirectoryFile(key::BUDir, kStateName); }

std::string ReferenceShownPath() {
  std::string host = platform::HostPath(ReferencePath());
  return host.empty() ? ReferencePath() : host;
}

std::string ReferenceText(ServerTimeValue server_now) {
  return std::string(kStateHeader) + "\n" + kLastRunKey + std::to_string(server_now) + "\n" +
         "; " + ServerTimeText(server_now) + "\n";
}

BrakeReference ReadReference() {
  BrakeReference reference;
  std::string host = platform::HostPath(ReferencePath());
  std::string data;
  int error = host.empty() ? ENOENT : platform::ReadWholeFile(host, &data);
  if (error == ENOENT) return reference;
  reference.state = BrakeReference::State::kDamaged;
  if (error != 0) return reference;
  // One "LastRun=" line decides; comment lines (";") and line ends of either kind pass.
  std::string_view rest(data);
  const std::string_view key(kLastRunKey);
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, key.size()) != key) continue;
    int64_t v = 0;
    if (ParseNumber(line.substr(key.size()), 0, UINT32_MAX, &v)) {
      reference.state = BrakeReference::State::kPresent;
      reference.last_run = static_cast<ServerTimeValue>(v);
    }
    break;
  }
  return reference;
}

bool WriteReference(ServerTimeValue server_now) {
  // Only into a backup directory that is there: never one made up from an unset BUDir
  // ("none") or over an unmounted backup disk.
  if (!platform::IsDirectory(BackupDirectory())) return false;
  std::string host = platform::HostPath(ReferencePath());
  return !host.empty() && platform::ReplaceWholeFile(host, ReferenceText(server_now));
}

std::string ServerTimeText(ServerTimeValue t) {
  return WithoutNewline(CtimeText(CalendarTime(t)));
}

HoldReason ClockReason(const SafetySettings& settings, const BrakeReference& reference,
                       ServerTimeValue server_now, int64_t start_time) {
  if (!settings.clock_brake || reference.state != BrakeReference::State::kPresent) return {};
  const std::string now = WithoutNewline(CtimeText(start_time));
  const std::string last = ServerTimeText(reference.last_run);
  if (server_now < reference.last_run)
    return {Format(text::kWhyClockBack, now.c_str(), last.c_str()), text::kBriefClockBack};
  if (uint64_t{server_now} - reference.last_run > uint64_t(settings.max_gap_days) * 1440u)
    return {Format(text::kWhyClockGap, now.c_str(), Ld(settings.max_gap_days), last.c_str()),
            Format(text::kBriefClockGap, Ld(settings.max_gap_days))};
  return {};
}

HoldReason ShareReason(const SafetySettings& settings, uint64_t removed, uint64_t records) {
  if (settings.max_purge_share <= 0) return {};
  if (removed * 100 <= uint64_t(settings.max_purge_share) * records) return {};
  return {Format(text::kWhyShare, static_cast<unsigned long>(removed),
                 static_cast<unsigned long>(records), Ld(settings.max_purge_share)),
          Format(text::kBriefShare, Ld(settings.max_purge_share))};
}

void Brake::Start(RunContext& run) {
  SafetyRead read = ReadSafetySettings();
  settings_ = read.settings;
  for (const SafetyRead::Complaint& c : read.complaints) {
    run.host().ShowStatus(Format(text::kStatusBadSafetySetting, c.key.c_str(), c.value.c_str(),
                          c.default_value.c_str()));
    run.LogLine(
        Format(text::kLogBadSafetySetting, c.key.c_str(), c.value.c_str(), c.default_value.c_str()),
        platform::Priority::Warning);
  }
  reference_ = ReadReference();
  const std::string path = ReferenceShownPath();
  // A missing reference is an ordinary first run and goes unsaid; a damaged one is said.
  if (reference_.state == BrakeReference::State::kDamaged)
    run.LogLine(Format(text::kLogDamagedReference, path.c_str()), platform::Priority::Warning);

  // The night's backup is the system event's, just before this run: used once.
  const bool backup_incomplete = run_state.backup_skipped != 0;
  run_state.backup_skipped = 0;
  released_ = !run.preview() && run_state.release_brake != 0;
  if (released_) {
    run_state.release_brake = 0;
    run.LogLine(text::kLogBrakeReleased);
    return;
  }
  all_held_ = ClockReason(settings_, reference_, run.server_now(), run.start_time());
  clock_held_ = all_held_.holds();
  if (!all_held_.holds() && settings_.backup_brake && backup_incomplete &&
      ReadSwitch(section::EVENTS, key::BuQRDs))
    all_held_ = {text::kWhyBackup, text::kBriefBackup};
}

void Brake::Held(RunContext& run, std::string_view title, const HoldReason& why) {
  held_any_ = true;
  if (!run.preview()) report::NoteHeld(title, why.words);
  const std::string name(title);
  run.host().ShowStatus(Format(text::kStatusBrakeHeld, run.event(), why.brief.c_str()));
  run.LogLine(Format(text::kLogBrakeHeld, name.c_str(), why.words.c_str()),
              platform::Priority::Warning);
}

void Brake::Record(RunContext& run) {
  if (run.preview() || clock_held_) return;
  if (!WriteReference(run.server_now()))
    run.LogLine(Format(text::kLogReferenceUnwritable, ReferenceShownPath().c_str()),
                platform::Priority::Warning);
}

}  // namespace morvek

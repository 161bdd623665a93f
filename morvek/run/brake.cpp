#include "morvek/run/brake.h"

#include <optional>
#include <string>
#include <vector>

#include "morvek/host/run_control.h"
#include "morvek/run/event_log.h"
#include "morvek/run/run_context.h"
#include "morvek/run/run_settings.h"
#include "morvek/run/run_texts.h"

namespace morvek {

namespace {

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
  // Clearing bit 0x20 turns a lower-case letter into upper case: 'y' (0x79) becomes 'Y' (0x59).
  // Only the first character counts, and an empty value ends up as a complaint.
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

}  // namespace

SafetyRead ReadSafetySettings() {
  SafetyRead read;
  SafetySettings& s = read.settings;
  s.clock_brake = ReadYesNo(key::ClockBrake, &read);
  // The current value of the field, still the default here, is passed as the fallback, so a
  // rejected value leaves the setting unchanged.
  s.max_gap_days = ReadNumber(key::MaxGapDays, s.max_gap_days, 1, 36500, &read);
  s.backup_brake = ReadYesNo(key::BackupBrake, &read);
  s.max_purge_share = ReadNumber(key::MaxPurgeShare, s.max_purge_share, 0, 100, &read);
  return read;
}

std::string ServerTimeText(ServerTimeValue t) {
  return WithoutNewline(CtimeText(CalendarTime(t)));
}

namespace {

// The clock against a date it must not be before, nor more than MaxGapDays after; `against`
// names that date in the words, `back` and `gap` are the briefs.
HoldReason ClockWindow(const SafetySettings& settings, ServerTimeValue date,
                       ServerTimeValue server_now, int64_t start_time, const char* against,
                       const char* back, const char* gap) {
  if (!settings.clock_brake) return {};
  const std::string now = WithoutNewline(CtimeText(start_time));
  const std::string then = ServerTimeText(date);
  if (server_now < date)
    return {Format(text::kWhyClockBack, now.c_str(), against, then.c_str()), back};
  if (uint64_t{server_now} - date > uint64_t(settings.max_gap_days) * 1440u)
    return {Format(text::kWhyClockGap, now.c_str(), Ld(settings.max_gap_days), against,
                   then.c_str()),
            Format(gap, Ld(settings.max_gap_days))};
  return {};
}

// A line of the brake (a setting not used, a reference not read): in the log, a warning
// on the journal, and in a preview's decisions.
void Say(RunContext& run, std::string_view line) {
  run.LogLine(line, platform::Priority::kWarning);
  run.NoteDecision(text::kRuleBrake, line);
}

}  // namespace

HoldReason ClockReason(const SafetySettings& settings, const BrakeReference& reference,
                       ServerTimeValue server_now, int64_t start_time) {
  if (reference.state != BrakeReference::State::kPresent) return {};
  return ClockWindow(settings, reference.last_run, server_now, start_time, text::kLastRunWords,
                     text::kBriefClockBack, text::kBriefClockGap);
}

HoldReason BasesClockReason(const SafetySettings& settings, ServerTimeValue newest,
                            ServerTimeValue server_now, int64_t start_time) {
  return ClockWindow(settings, newest, server_now, start_time, text::kNewestBaseWords,
                     text::kBriefClockBackBases, text::kBriefClockGapBases);
}

HoldReason ShareReason(const SafetySettings& settings, uint64_t removed, uint64_t records) {
  if (settings.max_purge_share <= 0) return {};
  // Cross-multiplying avoids division, so rounding plays no part and zero records need no special
  // case. With a share of 20 and 50 records, removing 10 passes (1000 <= 1000) and removing 11
  // holds (1100 > 1000).
  if (removed * 100 <= uint64_t(settings.max_purge_share) * records) return {};
  return {Format(text::kWhyShare, static_cast<unsigned long>(removed),
                 static_cast<unsigned long>(records), Ld(settings.max_purge_share)),
          Format(text::kBriefShare, Ld(settings.max_purge_share))};
}

void Brake::Start(RunContext& run, bool backup_incomplete) {
  SafetyRead read = ReadSafetySettings();
  settings_ = read.settings;
  for (const SafetyRead::Complaint& c : read.complaints)
    run.Decide(text::kRuleBadSafetySetting,
               Format(text::kStatusBadSafetySetting, c.key.c_str(), c.value.c_str(),
                      c.default_value.c_str()),
               Format(text::kLogBadSafetySetting, c.key.c_str(), c.value.c_str(),
                      c.default_value.c_str()));
  reference_ = ReadReference();
  // A damaged copy is said; the other copy, or the bases, stand in for it.
  for (const std::string& path : ReferencePaths())
    if (ReadReferenceAt(path).state == BrakeReference::State::kDamaged)
      Say(run, Format(text::kLogDamagedReference, path.c_str()));
  // Without a reference a run is a first run (it passes unsaid) only when nothing shows
  // that runs were made before; else the clock is checked against the bases' own dates.
  HoldReason clock;
  if (reference_.state == BrakeReference::State::kPresent) {
    clock = ClockReason(settings_, reference_, run.server_now(), run.start_time());
  } else if (settings_.clock_brake && (RunsRecorded() || BackupPresent())) {
    if (const std::optional<ServerTimeValue> newest = NewestBaseDate()) {
      Say(run, Format(text::kLogNoReference, ServerTimeText(*newest).c_str()));
      clock = BasesClockReason(settings_, *newest, run.server_now(), run.start_time());
    } else {
      Say(run, text::kLogNoReferenceNoDates);
    }
  }

  // The night's backup is the system event's, just before this run: used once.
  released_ = !run.preview() && run_state.release_brake != 0;
  if (released_) {
    run_state.release_brake = 0;
    run.LogLine(text::kLogBrakeReleased);
    return;
  }
  all_held_ = clock;
  clock_held_ = all_held_.holds();
  if (all_held_.holds() || !settings_.backup_brake || !ReadSwitch(section::EVENTS, key::BuQRDs))
    return;
  if (backup_incomplete) {
    all_held_ = {text::kWhyBackup, text::kBriefBackup};
  } else if (reference_.backed_up && (!BackupPresent() || BackupCopyMissing())) {
    // The last completed run saw a backup in BUDir, which is gone, empty or without its
    // copy of the reference (tonight's backup went onto an empty mount point): an
    // unmounted disk.
    const std::string dir = ReadValue(section::SYSTEM, key::BUDir);
    all_held_ = {Format(text::kWhyNoBackup, dir.c_str()), text::kBriefNoBackup};
  }
}

void Brake::Held(RunContext& run, std::string_view title, const HoldReason& why) {
  held_any_ = true;
  if (!run.preview()) run.account().Held(title, why.words);
  run.host().ShowStatus(Format(text::kStatusBrakeHeld, run.event(), why.brief.c_str()));
  for (Group& group : held_)
    if (group.why == why.words) {
      group.titles.emplace_back(title);
      return;
    }
  held_.push_back({why.words, {std::string(title)}});
}

void Brake::SayHeld(RunContext& run) {
  if (held_.empty()) return;
  // "A, B and C: why; D: other".
  std::string what;
  for (const Group& group : held_) {
    if (!what.empty()) what += "; ";
    for (size_t i = 0; i < group.titles.size(); ++i) {
      if (i > 0) what += i + 1 == group.titles.size() ? " and " : ", ";
      what += group.titles[i];
    }
    what += ": " + group.why;
  }
  run.LogLine(Format(text::kLogBrakeHeld, what.c_str()), platform::Priority::kWarning);
}

void Brake::Record(RunContext& run) {
  if (run.preview() || clock_held_) return;
  for (const std::string& path : WriteReference(run.server_now()))
    run.LogLine(Format(text::kLogReferenceUnwritable, path.c_str()), platform::Priority::kWarning);
}

}  // namespace morvek

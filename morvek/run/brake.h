#pragma once
// The safety brake: before the first purge event of a run it checks the clock against the
// last completed run (BUDir\morvek.state) and the night's backup, and, with MaxPurgeShare
// set, counts what each purge event would remove before that event sends anything. A held
// event sends nothing and deletes nothing; the rest of the run goes on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morvek/run/brake_reference.h"
#include "morvek/run/server_time.h"
#include "morvek/settings/defaults.h"

namespace morvek {

class RunContext;

// Section SAFETY of MORVEK.INI, each value checked; out of range gives the default.
struct SafetySettings {
  bool clock_brake = DefaultYes(section::SAFETY, key::ClockBrake);
  int32_t max_gap_days = DefaultNumber(section::SAFETY, key::MaxGapDays);
  bool backup_brake = DefaultYes(section::SAFETY, key::BackupBrake);
  int32_t max_purge_share = DefaultNumber(section::SAFETY, key::MaxPurgeShare);  // percent; 0: off
};

// Reads SAFETY. Each value out of its range is named in *complaints (one "Key=value" per
// element) and replaced by its default.
struct SafetyRead {
  SafetySettings settings;
  struct Complaint {
    std::string key, value, default_value;
  };
  std::vector<Complaint> complaints;
};
SafetyRead ReadSafetySettings();

// Why the brake holds: in words for the log and the preview, in brief for the status
// line. Empty words: nothing holds.
struct HoldReason {
  std::string words;
  std::string brief;
  bool holds() const { return !words.empty(); }
};

// The clock check. start_time is the calendar time ServerNow came from, for the words.
HoldReason ClockReason(const SafetySettings& settings, const BrakeReference& reference,
                       ServerTimeValue server_now, int64_t start_time);
// The same check against the newest date in the bases, for a run without a reference.
HoldReason BasesClockReason(const SafetySettings& settings, ServerTimeValue newest,
                            ServerTimeValue server_now, int64_t start_time);
// The share check: nothing holds when `removed` of `records` is within the share.
HoldReason ShareReason(const SafetySettings& settings, uint64_t removed, uint64_t records);

// A ServerTime as the log writes dates ("Thu Dec 24 02:00:00 2026").
std::string ServerTimeText(ServerTimeValue t);

// The brake of one run.
class Brake {
 public:
  // Reads the settings and the reference and decides whether every purge event of the run
  // is held; says once what was wrong with them (status line and log). backup_incomplete:
  // the system event's backup just before this run skipped a file or found none.
  void Start(RunContext& run, bool backup_incomplete);
  // The reason that holds every purge event, if any.
  const HoldReason& all_held() const { return all_held_; }
  // Whether each purge event is counted before it acts.
  bool counts_share() const { return !released_ && settings_.max_purge_share > 0; }
  const SafetySettings& settings() const { return settings_; }
  const BrakeReference& reference() const { return reference_; }
  bool released() const { return released_; }
  // Says which event was held and why in the status line and keeps it for SayHeld.
  void Held(RunContext& run, std::string_view title, const HoldReason& why);
  // After the events: one log line naming every held event with its reason, and the way
  // to let the purges through.
  void SayHeld(RunContext& run);
  bool held_any() const { return held_any_; }
  // After a completed run: records it as the reference unless the clock held it (a clock
  // that reads wrong must not become the reference). Not in a preview.
  void Record(RunContext& run);

 private:
  SafetySettings settings_;
  BrakeReference reference_;
  HoldReason all_held_;
  bool clock_held_ = false;
  bool released_ = false;
  bool held_any_ = false;
  struct Group {
    std::string why;
    std::vector<std::string> titles;
  };
  std::vector<Group> held_;  // the held events by reason, in the run's order
};

}  // namespace morvek

#pragma once
// The record of one run: what ran, how it ended and what it did, as written to
// morvek-history.jsonl and morvek-report.json (schema 2, docs/sysop.md; schema 1 read).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morvek/settings/event_table.h"

namespace morvek::report {

inline constexpr int kSchema = 2;

enum class Kind { kSystemEvent, kRunOnce, kRun, kBackup, kRestore };
// Lost: the conversation ended under the run; written as "unreachable" (read back so).
enum class Outcome { kCompleted, kHalted, kUnreachable, kHeld, kFailed, kLost };

// The names in the files ("system event", "completed", ...); false for an unknown name.
std::string_view KindName(Kind kind);
std::string_view OutcomeName(Outcome outcome);
bool ParseKind(std::string_view name, Kind* kind);
// A night's maintenance: the daily system event or a run once (-E, also from a timer).
constexpr bool IsNight(Kind kind) { return kind == Kind::kSystemEvent || kind == Kind::kRunOnce; }
bool ParseOutcome(std::string_view name, Outcome* outcome);

// Items by kind ("users", "messages", ...); an event's hold only the kinds it touches.
using ItemCounts = std::map<Item, int64_t>;
std::string_view ItemName(Item item);
bool ParseItem(std::string_view name, Item* item);
// "1,302 messages, 227 subjects": the kinds with items, in their order; empty for none.
std::string CountsText(const ItemCounts& counts);
// What an event purged: "1,302 messages, 227 subjects" or "nothing", then "; refused 839
// subjects" when the server refused some and "; unanswered 1 caller" when commands went
// out without an answer.
struct EventRecord;
std::string PurgedText(const EventRecord& event);
// The refused items, or the refused commands when they named none ("1 command").
std::string RefusedItemsText(ItemCounts refused);
std::string PurgedText(const ItemCounts& purged, const ItemCounts& refused,
                       const ItemCounts& unanswered);

// One event of the maintenance run, under its MORVEK.INI switch key. `purged` holds the
// items the server accepted the commands of (a positive answer), by kind, `refused`
// those it answered negatively, `unanswered` those whose command was sent and had no
// answer before the wait ended (the server may have carried it out); all nullopt for an
// event that did not run or whose commands name none (the server's own purges by age,
// the external program), `unanswered` also in a record written before it was counted.
struct EventRecord {
  std::string key;
  bool ran = false;
  std::optional<ItemCounts> purged;
  std::optional<ItemCounts> refused;
  double seconds = 0;
  std::optional<std::string> held;
  std::optional<ItemCounts> unanswered;

  // Accepted items, a file deleted on disk not counted beside its record.
  int64_t PurgedItems() const;  // why the safety brake held it (it did not run)
};

struct BackupFile {
  std::string name;
  uint64_t source_bytes = 0;
  uint64_t qrz_bytes = 0;
  double seconds = 0;
  bool kept = false;  // unchanged: the last .qrz stays, nothing was compressed
};

struct SkippedFile {
  std::string name;
  std::string reason;
};

// Records of each base at the end of a completed maintenance run, after its purges;
// nullopt where none was counted (a run that did not complete, a base that cannot be read).
struct BaseCounts {
  std::optional<int64_t> users;
  std::optional<int64_t> messages;
  std::optional<int64_t> subjects;
  std::optional<int64_t> files;
};

// A moment as calendar seconds and the local offset east of UTC at that moment.
struct Moment {
  int64_t seconds = 0;
  int32_t utc_offset = 0;
};

struct RunRecord {
  int schema = kSchema;
  Kind kind = Kind::kSystemEvent;
  Moment start;
  Moment end;
  double seconds = 0;  // how long it ran, from the millisecond tick
  Outcome outcome = Outcome::kCompleted;
  int exit_status = 0;
  std::optional<std::string> reason;
  std::vector<EventRecord> events;
  bool has_backup = false;  // a backup step ran (the "backup" object is written)
  std::vector<BackupFile> backup_files;
  std::vector<SkippedFile> skipped;
  BaseCounts bases;
  std::optional<uint32_t> server_time;  // the run's ServerNow, minutes of the server's clock
  std::optional<int64_t> host_time;     // the host's calendar time at the start
  // What the caller reacts to (not written): a failure that ends the program (the
  // codec's box), a maintenance run that went to its end, and what a backup has to say in
  // the event log (the first lines of the entry of the maintenance run after it).
  bool program_ends = false;
  bool run_completed = false;
  std::vector<std::string> log_lines;

  // The night's accepted, refused and unanswered items by kind, over its events; kinds of
  // none left out.
  ItemCounts Purged() const;
  ItemCounts Refused() const;
  ItemCounts Unanswered() const;
  double BackupSeconds() const;
  uint64_t BackupQrzBytes() const;
};

// The system event, -E and Run Now > System Event: the runs that make a night.
inline bool IsMaintenance(const RunRecord& r) {
  return r.kind == Kind::kSystemEvent || r.kind == Kind::kRunOnce || r.kind == Kind::kRun;
}

// What a maintenance run purged (accepted), by kind of record, over its events; nullopt
// for a kind no event of the run counted.
struct KindCounts {
  std::optional<int64_t> callers, memberships, messages, subjects, files;
};
KindCounts PurgedByKind(const RunRecord& record);

// A moment of the platform clock.
Moment MomentOf(int64_t calendar_seconds);
// "2026-12-24" of local calendar seconds (UTC seconds plus the offset).
std::string IsoDate(int64_t local_seconds);
// ISO 8601 with the offset: 2026-12-24T03:00:00+01:00.
std::string IsoTime(const Moment& moment);
// The reverse; false when the text is not of that form.
bool ParseIsoTime(std::string_view text, Moment* moment);

}  // namespace morvek::report

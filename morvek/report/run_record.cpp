/*
 * Gives the run record its names, sums and time formats. Fixed tables indexed by enum value turn
 * kinds, outcomes and items into the words of the files and back, and a further table holds the
 * nouns for people. The sums over a run's events differ on zero: Sum drops it, while PurgedByKind
 * keeps it apart from a count that is missing. IsoTime and ParseIsoTime are a pair that carries a
 * moment as UTC seconds with its own offset.
 */
#include "morvek/report/run_record.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <string>

#include "morvek/settings/keys.h"
#include "platform/clock.h"
#include "platform/number_text.h"

namespace morvek::report {

namespace {

// The order is that of Kind. ParseKind matches these words exactly, so a changed one makes records
// already written unreadable to it.
constexpr std::array<std::string_view, 5> kKindNames = {"system event", "run once", "run",
                                                        "backup", "restore"};
// The last entry stands for kLost. ParseName takes the first match, so a run written from index 5
// is read back as index 2, kUnreachable.
constexpr std::array<std::string_view, 6> kOutcomeNames = {
    "completed", "halted", "unreachable", "held", "failed", "unreachable"};

constexpr std::array<std::string_view, kItemKinds> kItemNames = {
    "users", "memberships", "messages", "subjects", "files", "file_records", "commands"};
// How the counts are told: one, many.
constexpr std::array<std::array<const char*, 2>, kItemKinds> kItemNouns = {{
    {"caller", "callers"},
    {"membership reset", "memberships reset"},
    {"message", "messages"},
    {"subject", "subjects"},
    {"file deleted on disk", "files deleted on disk"},
    {"file record", "file records"},
    {"command", "commands"},
}};

// The index becomes the enum value, so E must count up from 0 in the table's order. On an unknown
// name *out is left untouched.
template <typename E, size_t N>
bool ParseName(const std::array<std::string_view, N>& names, std::string_view name, E* out) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) {
      *out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view KindName(Kind kind) { return kKindNames[static_cast<size_t>(kind)]; }
std::string_view OutcomeName(Outcome outcome) {
  return kOutcomeNames[static_cast<size_t>(outcome)];
}
bool ParseKind(std::string_view name, Kind* kind) { return ParseName(kKindNames, name, kind); }
bool ParseOutcome(std::string_view name, Outcome* outcome) {
  return ParseName(kOutcomeNames, name, outcome);
}

std::string_view ItemName(Item item) { return kItemNames[static_cast<size_t>(item)]; }
bool ParseItem(std::string_view name, Item* item) { return ParseName(kItemNames, name, item); }

std::string CountsText(const ItemCounts& counts) {
  std::string out;
  for (const auto& [item, n] : counts) {
    // A kind may be present with a count of zero; it is passed over, so a map of zeros also gives
    // an empty text.
    if (n == 0) continue;
    if (!out.empty()) out += ", ";
    const size_t i = static_cast<size_t>(item);
    out += platform::GroupedNumber(n) + " " + std::string(n == 1 ? kItemNouns[i][0] : kItemNouns[i][1]);
  }
  return out;
}

std::string PurgedText(const ItemCounts& purged, const ItemCounts& refused,
                       const ItemCounts& unanswered) {
  std::string out = CountsText(purged);
  if (out.empty()) out = "nothing";
  const std::string refused_text = RefusedItemsText(refused);
  if (!refused_text.empty()) out += "; refused " + refused_text;
  const std::string unanswered_text = CountsText(unanswered);
  if (!unanswered_text.empty()) out += "; unanswered " + unanswered_text;
  return out;
}

// 1,166 commands with 92 callers give "92 callers"; a single command without items gives "1
// command". The map comes by value, so the erase works on a copy.
std::string RefusedItemsText(ItemCounts refused) {
  const auto commands = refused.find(Item::kCommands);
  if (commands == refused.end()) return CountsText(refused);
  // Copied before the erase, which makes the iterator invalid.
  const ItemCounts just_commands{*commands};
  refused.erase(commands);
  const std::string items = CountsText(refused);
  return items.empty() ? CountsText(just_commands) : items;
}

std::string PurgedText(const EventRecord& e) {
  return PurgedText(e.purged.value_or(ItemCounts()), e.refused.value_or(ItemCounts()),
                    e.unanswered.value_or(ItemCounts()));
}

// A deleted file counts through its record alone: 5 files and 5 file records make 5, not 10.
int64_t EventRecord::PurgedItems() const {
  int64_t total = 0;
  if (purged)
    for (const auto& [item, n] : *purged)
      if (item != Item::kFiles) total += n;
  return total;
}

namespace {
// The member pointer lets one loop serve all three counts. Zeros are skipped because total[item]
// would create an entry, and Verdict takes a map that is not empty as something to tell.
ItemCounts Sum(const std::vector<EventRecord>& events,
               std::optional<ItemCounts> EventRecord::*counts) {
  ItemCounts total;
  for (const EventRecord& e : events)
    if (e.*counts)
      for (const auto& [item, n] : *(e.*counts))
        if (n != 0) total[item] += n;
  return total;
}
}  // namespace

ItemCounts RunRecord::Purged() const { return Sum(events, &EventRecord::purged); }
ItemCounts RunRecord::Refused() const { return Sum(events, &EventRecord::refused); }
ItemCounts RunRecord::Unanswered() const { return Sum(events, &EventRecord::unanswered); }

double RunRecord::BackupSeconds() const {
  double total = 0;
  for (const BackupFile& f : backup_files) total += f.seconds;
  return total;
}

uint64_t RunRecord::BackupQrzBytes() const {
  uint64_t total = 0;
  for (const BackupFile& f : backup_files) total += f.qrz_bytes;
  return total;
}

KindCounts PurgedByKind(const RunRecord& record) {
  static constexpr struct {
    Item item;
    std::optional<int64_t> KindCounts::*kind;
  } kKinds[] = {
      {Item::kUsers, &KindCounts::callers},     {Item::kMemberships, &KindCounts::memberships},
      {Item::kMessages, &KindCounts::messages}, {Item::kSubjects, &KindCounts::subjects},
      {Item::kFileRecords, &KindCounts::files},
  };
  // Each kind starts as nullopt and turns into a number once an event lists it, even with 0;
  // Verdict needs that to say "purged nothing". Files deleted on disk have no row in the table and
  // are passed over.
  KindCounts counts;
  for (const EventRecord& e : record.events)
    if (e.purged)
      for (const auto& [item, n] : *e.purged)
        for (const auto& row : kKinds)
          if (row.item == item) counts.*row.kind = (counts.*row.kind).value_or(0) + n;
  return counts;
}

Moment MomentOf(int64_t calendar_seconds) {
  std::tm local = platform::LocalTime(calendar_seconds);
  // The offset is the one in force at that moment, so a summer date keeps its summer offset when
  // converted in winter.
  return {calendar_seconds, static_cast<int32_t>(local.tm_gmtoff)};
}

std::string IsoDate(int64_t local_seconds) {
  const time_t t = static_cast<time_t>(local_seconds);
  std::tm civil{};
  // The offset is already in the seconds; localtime_r would add a zone a second time.
  gmtime_r(&t, &civil);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", civil.tm_year + 1900, civil.tm_mon + 1,
                civil.tm_mday);
  return text;
}

std::string IsoTime(const Moment& moment) {
  const int64_t local = moment.seconds + moment.utc_offset;
  int64_t rest = local % 86400;
  // The remainder takes the sign of the dividend: -3600 becomes 82800, 23:00 of the day before,
  // which is the day IsoDate gives.
  if (rest < 0) rest += 86400;
  const int32_t off = moment.utc_offset;
  // The sign is printed on its own, so hours and minutes come from the absolute value: -5400 gives
  // "-01:30".
  const int32_t off_abs = off < 0 ? -off : off;
  char text[48];
  std::snprintf(text, sizeof text, "T%02d:%02d:%02d%c%02d:%02d", static_cast<int>(rest / 3600),
                static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60),
                off < 0 ? '-' : '+', off_abs / 3600, off_abs / 60 % 60);
  return IsoDate(local) + text;
}

bool ParseIsoTime(std::string_view text, Moment* moment) {
  int y, mo, d, h, mi, s, oh, om;
  char sign;
  std::string copy(text);
  // %n is not among the nine conversions sscanf returns. It stores the length read, and comparing
  // that with the size turns away text with anything behind the offset.
  int used = 0;
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d%n", &y, &mo, &d, &h, &mi, &s,
                  &sign, &oh, &om, &used) != 9 ||
      used != static_cast<int>(copy.size()) || (sign != '+' && sign != '-') || mo < 1 ||
      mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || oh > 23 || om > 59)
    return false;
  const int32_t offset = (sign == '-' ? -1 : 1) * (oh * 3600 + om * 60);
  std::tm civil{};
  civil.tm_year = y - 1900;
  civil.tm_mon = mo - 1;
  civil.tm_mday = d;
  civil.tm_hour = h;
  civil.tm_min = mi;
  civil.tm_sec = s;
  // timegm reads the fields as if they were UTC, so the offset still has to come off:
  // 03:00:00+01:00 is stored as 02:00:00 UTC. A second of 60 runs over into the next minute.
  const int64_t local = timegm(&civil);
  *moment = {local - offset, offset};
  return true;
}

}  // namespace morvek::report

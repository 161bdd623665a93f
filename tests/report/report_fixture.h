/*
 * Night works out a whole record from its index alone, with no clock or random source, so a test
 * can predict any figure; Nights strings such records together, oldest first.
 */
#pragma once
// Records made in code for the report's tests: a night of the system event with every
// part filled, and a history of generated nights whose board grows.
#include <cstdint>
#include <string>

#include "morvek/report/report_files.h"
#include "morvek/report/run_record.h"

namespace report_test {

using namespace morvek::report;
using morvek::Item;

// 2026-01-01 03:00:00 +01:00.
inline constexpr int64_t kFirstNight = 1767232800;
inline constexpr int32_t kOffset = 3600;

inline RunRecord Night(int index) {
  RunRecord r;
  r.kind = Kind::kSystemEvent;
  // Widened before the product: in a 32-bit int, index 24856 would already overflow.
  r.start = {kFirstNight + int64_t{index} * 86400, kOffset};
  r.end = {r.start.seconds + 95, kOffset};
  r.seconds = 95.2;
  // Present but empty, which is a different value from the nullopt used below.
  const ItemCounts none;
  r.events = {{"PurgLog", true, std::nullopt, std::nullopt, 0.1},
              {"PurgNoCall", true, ItemCounts{{Item::kUsers, 3 + index % 5}}, none, 0.4},
              {"ExpMemChek", true, ItemCounts{{Item::kMemberships, index % 3}}, none, 0.2},
              {"PurgAllMssg", true,
               ItemCounts{{Item::kMessages, 40 + index % 17}, {Item::kSubjects, index % 4}},
               ItemCounts{{Item::kMessages, 0}, {Item::kSubjects, index % 2}}, 2.5},
              {"PurgAllFile", false, std::nullopt, std::nullopt, 0}};
  r.has_backup = true;
  r.backup_files = {{"user.qrd", 65536u + 100u * index, 15000u + 20u * index, 0.3},
                    {"message.qrd", 500000u + 1000u * index, 82000u + 150u * index, 1.8}};
  r.bases = {2000 + 5 * index, 20000 + 60 * index, 3300 + 10 * index, 4000 + 2 * index};
  r.server_time = 1066000000u + 1440u * static_cast<uint32_t>(index);
  r.host_time = r.start.seconds;
  // Must follow the filling above, since it overrides it: nights 3, 10, 17 and so on lose their
  // events and bases but keep the backup files and server time.
  if (index % 7 == 3) {  // a night with the server down
    r.outcome = Outcome::kUnreachable;
    r.exit_status = 2;
    r.reason = "Unable to contact The Quarn";
    r.events.clear();
    r.bases = {};
  }
  return r;
}

// The first unreachable night needs a count of at least 4; zero or less gives an empty history.
inline History Nights(int count) {
  History h;
  for (int i = 0; i < count; ++i) h.records.push_back(Night(i));
  return h;
}

}  // namespace report_test

/*
 * Counts records by walking each base with the scan for its layout, UserScan for users and
 * BasePass for the others, and tallying in a callback that returns true so the pass runs on.
 * CountRecords filters ids through the run's gone tables, while CountBases passes a filter that
 * drops nothing. Both scans pass over records shorter than the required fields, so those are not
 * counted.
 */
#include "morvek/run/base_counts.h"

#include "morvek/run/base_readers.h"

namespace morvek {

namespace {

// The ids of a subject record: its id and its conference.
constexpr size_t kSubjectIdsBytes = 8;

// Records of a base-rule base, by its first field, unless gone says otherwise.
template <typename Gone>
std::optional<int64_t> CountBase(const char* name, size_t field_bytes, Gone&& gone) {
  BaseFile file;
  if (!file.Open(RunContext::BasePath(name))) return std::nullopt;
  int64_t count = 0;
  // BasePass steps to the next page before it reads, so 0 makes page 1 the first one read.
  int16_t page = 0;
  BasePass(file, page, field_bytes, [&](const uint8_t* body) {
    if (!gone(Le32(body))) ++count;
    return true;
  });
  return count;
}

template <typename Gone>
std::optional<int64_t> CountUsers(Gone&& gone) {
  BaseFile file;
  if (!file.Open(RunContext::BasePath("user.qrd"))) return std::nullopt;
  int64_t count = 0;
  UserScan(file, [&](const UserRecord& u) {
    if (!gone(u.user_id)) ++count;
    return true;
  });
  return count;
}

}  // namespace

uint64_t CountRecords(RunContext& run, CountedBase base) {
  auto gone_from = [&](GoneTable table) {
    // table is captured by value because the returned lambda outlives gone_from's parameter.
    return [&run, table](uint32_t id) { return run.Gone(table, id); };
  };
  std::optional<int64_t> count;
  switch (base) {
    case CountedBase::kNone: break;
    case CountedBase::kUsers: count = CountUsers(gone_from(GoneTable::kUser)); break;
    case CountedBase::kMessages:
      count = CountBase("message.qrd", kMessageFieldsNoDate, gone_from(GoneTable::kMessage));
      break;
    case CountedBase::kFiles:
      count = CountBase("file.qrd", kFileIdsBytes, gone_from(GoneTable::kFile));
      break;
  }
  // kNone also ends as 0 here; CountBases instead keeps nullopt apart from an empty base's 0.
  return static_cast<uint64_t>(count.value_or(0));
}

report::BaseCounts CountBases() {
  auto none = [](uint32_t) { return false; };
  report::BaseCounts bases;
  bases.users = CountUsers(none);
  bases.messages = CountBase("message.qrd", kMessageFieldsNoDate, none);
  bases.subjects = CountBase("subject.qrd", kSubjectIdsBytes, none);
  bases.files = CountBase("file.qrd", kFileIdsBytes, none);
  return bases;
}

}  // namespace morvek

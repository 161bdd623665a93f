/*
 * Adds one day of made-up activity to an existing data directory by reading its bases into memory,
 * appending records and writing the changed bases back whole. Records live in Grown as encoded
 * bodies beside the next free id. Users are extended first, because calls, posts, uploads and mail
 * draw their people from that pool, and new subjects join the pool that later messages pick from.
 * Damage found in a base stops the run before anything is written, and uploaded files reach the
 * disk before the bases do. The index files come last, built from the rewritten bases.
 */
#include "quarn-sim/grow.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "morvek/run/server_time.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/path_join.h"
#include "platform/share.h"
#include "quarn-sim/bbs_data.h"
#include "quarn-sim/index_files.h"
#include "quarn-sim/le.h"
#include "quarn-sim/page_format.h"
#include "quarn-sim/records.h"
#include "quarn-sim/sample_data.h"

namespace quarn {
namespace {

using sample::Random;

// A base's records as they stand, in page order, and what the day adds.
struct Grown {
  std::vector<std::string> bodies;
  uint32_t next_id = 1;

  // Appends a copy of each body and leaves next_id one above the highest id seen, in whatever
  // order the ids stand: ids 1, 7, 3 move it to 2, then to 8, and the 3 changes nothing. An empty
  // base leaves it at 1.
  void Take(const BaseFile& base) {
    for (const Page& page : base.pages())
      for (const std::string& body : page.records) {
        bodies.push_back(body);
        if (body.size() >= 4 && Get32(body, 0) >= next_id) next_id = Get32(body, 0) + 1;
      }
  }
};

// Draws a minute from now back to now - 1439, since Below leaves out its bound: with now at 10000
// the earliest result is 8561.
uint32_t WithinTheDay(uint32_t now, Random& r) { return now - r.Below(kMinutesPerDay); }

// Packs the bodies afresh under the table's own page rule, so a record may land on another page
// than before. The image is complete in memory before the file is replaced, and a body too large
// for a page fails while the old file still stands.
bool Write(const std::string& dir, Table table, const Grown& grown, std::string* error) {
  const TableInfo& info = InfoOf(table);
  PageWriter writer(info.rule, info.name);
  for (const std::string& body : grown.bodies)
    if (!writer.Add(body)) {
      *error = std::string("a record of ") + info.file_name + " fits no page";
      return false;
    }
  const std::string path = DataFilePath(dir, info.file_name);
  if (platform::ReplaceWholeFile(path, writer.Finish())) return true;
  *error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool Grow(const GrowOptions& o, std::string* summary, std::string* error) {
  const uint32_t now = morvek::ServerTime(o.now >= 0 ? o.now : platform::Now());
  // The end of the day is mixed in so that one seed gives another day once now has moved on; the
  // shift leaves the low 20 bits to the seed alone.
  Random r(o.seed ^ (uint64_t{now} << 20));
  Grown users, calls, messages, subjects, files, mail;
  std::vector<std::string> library_paths;  // of the libraries whose directory is there
  std::vector<uint32_t> library_ids;
  // The server holds system.qrd against writers while it runs; the growth holds it for
  // writing until it is done, so that no server starts on half a day.
  struct Hold {
    int fd;
    ~Hold() {
      if (fd >= 0) platform::CloseFile(fd);
    }
  } hold{platform::OpenShared(DataFilePath(o.dir, kSystemFile), platform::Access::kReadWrite,
                              platform::Share::kDenyWrite)};
  if (hold.fd < 0) {
    *error = o.dir + ": system.qrd cannot be opened for writing (is the server running?); "
                     "nothing was added";
    return false;
  }
  {
    BbsData data;
    std::string warnings;
    if (!data.Open(o.dir, false, error, &warnings)) return false;
    // The library base is checked too, though it is not rewritten. Write rebuilds a base from the
    // records read, so bytes that a damaged page holds outside them would be lost.
    for (Table t : kAllTables) {
      for (const Page& page : data.base(t).pages())
        if (!page.sound) {
          *error = std::string(InfoOf(t).file_name) + " is damaged; nothing was added";
          return false;
        }
    }
    users.Take(data.base(Table::kUser));
    calls.Take(data.base(Table::kCall));
    messages.Take(data.base(Table::kMessage));
    subjects.Take(data.base(Table::kSubject));
    files.Take(data.base(Table::kFile));
    mail.Take(data.base(Table::kMail));
    for (const Page& page : data.base(Table::kLibrary).pages())
      for (const std::string& body : page.records) {
        LibraryRecord l;
        // A library on a drive that is not there takes no uploads. Both lists are filled together,
        // so one index serves for id and path.
        if (!Decode(body, &l) || !platform::IsDirectory(l.path)) continue;
        library_ids.push_back(l.id);
        library_paths.push_back(l.path);
      }
  }

  // New callers, then calls by anyone on record (the new ones included).
  for (uint32_t i = 0; i < o.users; ++i) {
    UserRecord u;
    u.id = users.next_id++;
    // The id at the end keeps new handles apart when syllables repeat: user 104 may become
    // Belcor104. Fields not set here keep the record's defaults, such as 60 minutes a day and no
    // expiry.
    u.handle = sample::Name(r, 2) + std::to_string(u.id);
    u.real_name = sample::Name(r, 2) + " " + sample::Name(r, 3);
    u.first_call = u.activity_date_1 = u.activity_date_2 = WithinTheDay(now, r);
    u.activity_count = 1;
    u.day_byte = r.Between(100, 5000) * 1000;
    u.file_ratio = u.byte_ratio = static_cast<uint16_t>(r.Between(5, 20));
    users.bodies.push_back(Encode(u));
  }
  // Points into users.bodies so that a call can patch the record. Adding a user may move the
  // bodies, so sign-ups must be finished before a pointer is taken.
  auto some_user = [&]() -> std::string* {
    if (users.bodies.empty()) return nullptr;
    return &users.bodies[r.Below(static_cast<uint32_t>(users.bodies.size()))];
  };
  for (uint32_t i = 0; i < o.calls; ++i) {
    std::string* u = some_user();
    if (!u || u->size() < user::kMinSize) break;
    const uint32_t when = WithinTheDay(now, r);
    // Patched in place, not decoded and encoded again, so the rest of the body survives. The size
    // check above covers the offsets written here.
    Put32(*u, user::kActivityDate1, when);
    Put32(*u, user::kActivityDate2, when);
    Put16(*u, user::kActivityCount, static_cast<uint16_t>(Get16(*u, user::kActivityCount) + 1));
    CallRecord c;
    c.id = calls.next_id++;
    c.user_id = Get32(*u, user::kId);
    c.date = when;
    c.minutes = static_cast<uint16_t>(r.Between(1, 90));
    calls.bodies.push_back(Encode(c));
  }
  auto some_user_id = [&] {
    const std::string* u = some_user();
    return u ? Get32(*u, user::kId) : kNoUser;
  };

  // Posts: mostly replies in existing threads, now and then a new thread.
  uint32_t new_subjects = 0;
  for (uint32_t i = 0; i < o.messages; ++i) {
    uint32_t subject_id;
    // Without any subject a post must open one, as the other branch needs a body to pick from.
    // Otherwise about one post in ten does, so 60 posts open about 6.
    if (subjects.bodies.empty() || r.Percent(10)) {
      SubjectRecord s;
      s.id = subjects.next_id++;
      s.conference_id = r.Between(1, 3);
      s.created = WithinTheDay(now, r);
      s.title = sample::Words(r, r.Between(8, 40));
      subjects.bodies.push_back(Encode(s));
      subject_id = s.id;
      ++new_subjects;
    } else {
      subject_id =
          Get32(subjects.bodies[r.Below(static_cast<uint32_t>(subjects.bodies.size()))], 0);
    }
    MessageRecord m;
    m.id = messages.next_id++;
    m.subject_id = subject_id;
    m.from_user_id = some_user_id();
    m.date = WithinTheDay(now, r);
    m.text = sample::Words(r, r.Between(20, 400));
    messages.bodies.push_back(Encode(m));
  }

  // Uploads, into a library whose directory is there.
  uint32_t uploaded = 0;
  for (uint32_t i = 0; i < o.files && !library_ids.empty(); ++i, ++uploaded) {
    const uint32_t pick = r.Below(static_cast<uint32_t>(library_ids.size()));
    FileRecord f;
    f.id = files.next_id++;
    f.library_id = library_ids[pick];
    f.uploader_id = some_user_id();
    f.date = WithinTheDay(now, r);
    char name[32];
    // File 42 becomes, say, UP000042.ZIP. The id sets each upload's name apart, and up to 999999
    // the name fits the eight characters DOS allows.
    std::snprintf(name, sizeof name, "UP%06u.%s", f.id,
                  sample::kExtensions[r.Below(std::size(sample::kExtensions))]);
    f.name = name;
    f.description = sample::Words(r, r.Between(10, 60));
    const std::string contents =
        "Uploaded file " + f.name + "\n" + sample::Words(r, r.Between(16, 400)) + "\n";
    f.size = static_cast<uint32_t>(contents.size());
    const std::string path =
        platform::HostPath(platform::JoinPath(library_paths[pick], f.name));
    // No base has been replaced yet, so a failure here leaves the records as they were.
    if (!platform::ReplaceWholeFile(path, contents)) {
      *error = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
    files.bodies.push_back(Encode(f));
  }

  for (uint32_t i = 0; i < o.mail; ++i) {
    MailRecord m;
    m.id = mail.next_id++;
    m.from_user_id = some_user_id();
    m.to_user_id = some_user_id();
    m.date = WithinTheDay(now, r);
    m.subject = sample::Words(r, r.Between(5, 30));
    mail.bodies.push_back(Encode(m));
  }

  // Users go before calls and subjects before messages, so that a run stopped between two files
  // leaves no new record pointing at a user or subject not yet written.
  const std::pair<Table, const Grown*> bases[] = {
      {Table::kUser, &users},   {Table::kCall, &calls}, {Table::kSubject, &subjects},
      {Table::kMessage, &messages}, {Table::kFile, &files}, {Table::kMail, &mail}};
  for (const auto& [table, grown] : bases)
    if (!Write(o.dir, table, *grown, error)) return false;
  // Read again from disk because packing may have moved records, and the indexes map ids to pages.
  BbsData data;
  std::string warnings;
  if (!data.Open(o.dir, false, error, &warnings) || !WriteIndexFiles(data, error)) return false;

  *summary = "grew " + o.dir + " by a day: " + std::to_string(o.users) + " new callers, " +
             std::to_string(o.calls) + " calls, " + std::to_string(o.messages) +
             " messages (" + std::to_string(new_subjects) + " new subjects), " +
             std::to_string(uploaded) + " files, " + std::to_string(o.mail) + " mail";
  return true;
}

}  // namespace quarn

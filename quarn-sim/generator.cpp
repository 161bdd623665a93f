/*
 * Builds a made-up board from a seed: base images are put together in memory, sample files are
 * written into host directories that stand for DOS drives, and settings keys point at the result.
 * Users come first, because messages, mail, calls and files draw their user ids from them. One
 * Random runs through every step, so adding, dropping or moving a draw changes all the data made
 * after it. At the end the bases are loaded back from disk to write the index files.
 */
#include "quarn-sim/generator.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "quarn-sim/base_file.h"
#include "quarn-sim/bbs_data.h"
#include "quarn-sim/index_files.h"
#include "quarn-sim/le.h"
#include "quarn-sim/page_format.h"
#include "quarn-sim/records.h"
#include "quarn-sim/sample_data.h"

namespace quarn {
namespace {

using sample::DaysAgo;
using sample::kExtensions;
using sample::Name;
using sample::Random;
using sample::Words;

std::string Join(const std::string& dir, const std::string& name) { return dir + "/" + name; }

bool MakeTree(const std::string& dir, std::string* error) {
  if (platform::MakeDirectories(dir)) return true;
  *error = "cannot create " + dir + ": " + std::strerror(errno);
  return false;
}

bool WriteFile(const std::string& path, std::string_view bytes, std::string* error) {
  if (platform::ReplaceWholeFile(path, bytes)) return true;
  *error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

// A small file written without the replace dance: the library trees hold thousands.
bool WriteSmallFile(const std::string& path, std::string_view bytes, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // The result of fclose counts too, because buffered bytes may reach the disk only then and a
  // full disk can show up that late.
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
      std::fclose(f) != 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

struct Drive {
  char letter;
  const char* type;  // WIN.INI [DriveTypes] value; nullptr: left unmapped
};
// Q, which MakeLibraries also uses, is not listed, so it gets no settings keys and its library has
// no host directory.
const Drive kDrives[] = {{'D', "fixed"}, {'N', "remote"}, {'A', "removable"}};

struct Library {
  uint32_t id;
  std::string path;       // DOS path
  std::string host_dir;   // empty when the drive is not mapped
};

// Makes four fixed libraries, then numbered ones up to the count. 1000 files give 1000 / 250 + 4 =
// 8 libraries, and from 49000 files on the count stays at 200. The lower bound of 4 matches the
// fixed entries.
std::vector<Library> MakeLibraries(uint32_t files, const std::string& drives) {
  uint32_t count = std::clamp<uint32_t>(files / 250 + 4, 4, 200);
  std::vector<Library> out;
  auto add = [&](const std::string& path, const std::string& host) {
    // Ids follow the position in the list, so the library at index i has id i + 1.
    out.push_back({static_cast<uint32_t>(out.size() + 1), path, host});
  };
  add("D:\\FILES\\UPLOADS", drives + "/d/FILES/UPLOADS");
  add("N:\\", drives + "/n");
  add("A:\\ARCHIVE", drives + "/a/ARCHIVE");
  add("Q:\\OFFLINE", "");
  for (uint32_t id = 5; id <= count; ++id) {
    char name[16];
    std::snprintf(name, sizeof name, "LIB%03u", id);
    // Every third id goes on the N drive: of 5 to 8, only LIB006 does, and the others go on D.
    if (id % 3 == 0) {
      add(std::string("N:\\SHARED\\") + name, drives + "/n/SHARED/" + name);
    } else {
      add(std::string("D:\\FILES\\") + name, drives + "/d/FILES/" + name);
    }
  }
  return out;
}

struct Users {
  std::vector<uint32_t> ids;      // on record
  std::vector<uint32_t> deleted;  // ids left free: users who are gone
};

// Fills *users as well as the image. Ids rise but have gaps, which go into deleted. That list is
// topped up to three entries with ids past the last user, so later code can draw from it without
// testing for empty, even when no users were asked for.
std::string MakeUsers(const GenerateOptions& o, uint32_t now, Random& r, Users* users) {
  PageWriter writer(PageRule::kUser, "user");
  uint32_t id = 0;
  for (uint32_t i = 0; i < o.users; ++i) {
    // The gap loop that follows files the current id as deleted and moves on: at id 5, one hit
    // puts 5 in deleted and the user gets 6.
    ++id;
    while (r.Percent(6)) users->deleted.push_back(id++);
    UserRecord u;
    u.id = id;
    // The id at the end gives two users different handles even when Name returns the same text for
    // both.
    u.handle = Name(r, 2) + std::to_string(id);
    u.real_name = Name(r, 2) + " " + Name(r, 3);
    // Ten equal slots set how long ago the user was active: 0 to 3 under 60 days, 4 to 6 from 60
    // to 400, 7 to 9 from 400 to 2000. The last group also gets the small activity counts.
    uint32_t kind = r.Below(10);
    uint32_t days = kind < 4 ? r.Below(60) : kind < 7 ? r.Between(60, 400) : r.Between(400, 2000);
    u.activity_date_1 = DaysAgo(now, days, r);
    // One user in ten gets a recent second date whatever the first one says, so the two dates can
    // disagree widely.
    u.activity_date_2 = r.Percent(10) ? DaysAgo(now, r.Below(30), r)
                                      : DaysAgo(now, days + r.Below(10), r);
    u.activity_count = static_cast<uint16_t>(kind < 7 ? r.Below(400) : r.Below(20));
    u.first_call = DaysAgo(now, days + r.Below(3000), r);
    // Of twenty values, 0 to 8 never expire, 9 to 15 expire in the future and 16 to 19 have
    // already expired. Times are counted in minutes, hence the factor kMinutesPerDay.
    uint32_t membership = r.Below(20);
    if (membership < 9) {
      u.expiration = kNoExpiry;
    } else if (membership < 16) {
      u.expiration = now + r.Between(1, 700) * kMinutesPerDay;
    } else {
      u.expiration = DaysAgo(now, r.Between(1, 700), r);
    }
    for (char flag = 'A'; flag <= 'H'; ++flag) {
      // The blank goes in only before a second or later flag, which gives the stored form of one
      // blank between names: A and C become "A C".
      if (r.Percent(20)) u.flags += std::string(u.flags.empty() ? "" : " ") + flag;
    }
    u.day_time = static_cast<uint16_t>(r.Between(30, 120));
    u.day_byte = r.Between(100, 5000) * 1000;
    u.file_ratio = static_cast<uint16_t>(r.Between(5, 20));
    u.byte_ratio = static_cast<uint16_t>(r.Between(5, 20));
    u.comment = Words(r, r.Below(60));
    writer.Add(Encode(u));
    users->ids.push_back(id);
  }
  while (users->deleted.size() < 3) users->deleted.push_back(++id);
  return writer.Finish();
}

uint32_t SomeUser(const Users& users, Random& r) {
  // With no users on record every reference goes to a deleted id; MakeUsers has left at least
  // three of them.
  if (users.ids.empty()) return users.deleted[r.Below(static_cast<uint32_t>(users.deleted.size()))];
  return users.ids[r.Below(static_cast<uint32_t>(users.ids.size()))];
}

// Makes subjects before messages, since each message needs the start date of its subject. 4000
// messages give 4000 / 400 + 3 = 13 conferences and 666 subjects. Fewer than six messages still
// give one subject, so the draw from 1 to subject_count has a valid range whenever the message
// loop runs.
void MakeMessages(const GenerateOptions& o, uint32_t now, Random& r, const Users& users,
                  std::string* subjects_image, std::string* messages_image) {
  uint32_t conferences = std::clamp<uint32_t>(o.messages / 400 + 3, 3, 60);
  uint32_t subject_count = o.messages == 0 ? 0 : std::max<uint32_t>(1, o.messages / 6);
  PageWriter subjects(PageRule::kBase, "subject");
  // One slot more than there are subjects, so that a subject id is its own index; slot 0 stays
  // unused.
  std::vector<uint32_t> started(subject_count + 1);
  for (uint32_t id = 1; id <= subject_count; ++id) {
    SubjectRecord s;
    s.id = id;
    s.conference_id = r.Between(1, conferences);
    s.created = DaysAgo(now, r.Below(3600), r);
    s.title = Words(r, r.Between(8, 40));
    started[id] = s.created;
    subjects.Add(Encode(s));
  }
  PageWriter messages(PageRule::kBase, "message");
  for (uint32_t id = 1; id <= o.messages; ++id) {
    MessageRecord m;
    m.id = id;
    m.subject_id = r.Between(1, subject_count);
    uint32_t spread = r.Below(90) * kMinutesPerDay;
    // A message falls less than 90 days after its subject began, but not after now: with a subject
    // ten days old, a spread of 50 days is cut to ten. The subtraction is unsigned, so a start
    // date must not lie after now.
    m.date = started[m.subject_id] + std::min(spread, now - started[m.subject_id]);
    uint32_t from = r.Below(10);
    // Eight in ten messages come from SomeUser, one from a user who is gone and one carries
    // kNoUser.
    m.from_user_id = from < 8 ? SomeUser(users, r)
                     : from < 9 ? users.deleted[r.Below(static_cast<uint32_t>(users.deleted.size()))]
                                : kNoUser;
    m.text = Words(r, r.Between(20, 400));
    messages.Add(Encode(m));
  }
  *subjects_image = subjects.Finish();
  *messages_image = messages.Finish();
}

// Sender and recipient are drawn independently, so a user may write to himself, and the dates do
// not follow the order of the ids.
std::string MakeMail(uint32_t count, uint32_t now, Random& r, const Users& users) {
  PageWriter writer(PageRule::kBase, "mail");
  for (uint32_t id = 1; id <= count; ++id) {
    MailRecord m;
    m.id = id;
    m.from_user_id = SomeUser(users, r);
    m.to_user_id = SomeUser(users, r);
    m.date = DaysAgo(now, r.Below(400), r);
    m.read = r.Percent(60);
    m.subject = Words(r, r.Between(5, 30));
    writer.Add(Encode(m));
  }
  return writer.Finish();
}

std::string MakeCalls(uint32_t count, uint32_t now, Random& r, const Users& users) {
  std::vector<uint32_t> dates(count);
  for (uint32_t& d : dates) d = DaysAgo(now, r.Below(400), r);
  // Sorting before ids are handed out makes ids and dates rise together, as in a log that was
  // appended to.
  std::sort(dates.begin(), dates.end());
  PageWriter writer(PageRule::kBase, "call log");
  for (uint32_t i = 0; i < count; ++i) {
    CallRecord c;
    c.id = i + 1;
    c.user_id = SomeUser(users, r);
    c.date = dates[i];
    c.minutes = static_cast<uint16_t>(r.Between(1, 120));
    writer.Add(Encode(c));
  }
  return writer.Finish();
}

// Each file record falls under exactly one of these, so they add up to the number of files; hidden
// files do exist on disk but are not counted in on_disk.
struct FileCounts {
  uint32_t on_disk = 0, missing = 0, hidden = 0;
};

// Writes the sample files as it builds the records, so the library directories must exist before
// the call. A record is added for missing files too.
bool MakeFiles(const GenerateOptions& o, uint32_t now, Random& r, const Users& users,
               const std::vector<Library>& libraries, std::string* image, FileCounts* counts,
               std::string* error) {
  PageWriter writer(PageRule::kBase, "file");
  uint32_t library_count = static_cast<uint32_t>(libraries.size());
  for (uint32_t id = 1; id <= o.files; ++id) {
    FileRecord f;
    f.id = id;
    uint32_t pick = r.Below(library_count);
    // A draw that hits the unmapped library is repeated once in 80 percent of cases, and may hit
    // it again. With four libraries about one file in ten stays there, instead of one in four.
    if (libraries[pick].host_dir.empty() && r.Percent(80)) pick = r.Below(library_count);
    const Library& library = libraries[pick];
    f.library_id = library.id;
    uint32_t popularity = r.Below(10);
    // Three in ten files have 0 to 2 downloads, five have 3 to 20 and two have 21 to 300.
    f.download_count = static_cast<int16_t>(popularity < 3   ? r.Below(3)
                                            : popularity < 8 ? r.Between(3, 20)
                                                             : r.Between(21, 300));
    f.uploader_id = SomeUser(users, r);
    f.date = DaysAgo(now, r.Below(3600), r);
    // Zero stands for a file that has no downloads.
    f.last_download = f.download_count > 0 ? DaysAgo(now, r.Below(300), r) : 0;
    char name[32];
    std::snprintf(name, sizeof name, "FL%06u.%s", id, kExtensions[r.Below(std::size(kExtensions))]);
    f.name = name;
    f.description = Words(r, r.Between(10, 60));
    std::string contents = "Sample file " + f.name + " of library " + library.path + "\n" +
                           Words(r, r.Between(16, 400)) + "\n";
    // The size is that of the generated contents, so it matches the file on disk; a missing file's
    // record gets a size in the same way.
    f.size = static_cast<uint32_t>(contents.size());
    // One draw from 0 to 99 decides the case: below 8 the file is missing, 8 to 11 hidden, 12 to
    // 15 stored under a lower-case name, 16 and 17 read-only, and the rest plain. An unmapped
    // library makes it missing whatever the draw.
    uint32_t fate = r.Below(100);
    if (library.host_dir.empty() || fate < 8) {
      ++counts->missing;
    } else {
      std::string disk_name = f.name;
      if (fate < 12) {
        // Hidden on the host: a name that begins with a dot, and the record says so.
        f.name = "." + f.name;
        disk_name = f.name;
        ++counts->hidden;
      } else if (fate < 16) {
        // Only the name on disk changes; the record keeps f.name, so the file is found only by a
        // lookup that ignores case.
        for (char& c : disk_name) c = platform::AsciiLower(c);
      }
      std::string path = library.host_dir + "/" + disk_name;
      if (!WriteSmallFile(path, contents, error)) return false;
      if (fate >= 16 && fate < 18) chmod(path.c_str(), 0444);
      if (fate >= 12) ++counts->on_disk;
    }
    writer.Add(Encode(f));
  }
  *image = writer.Finish();
  return true;
}

// Libraries without a host directory are recorded too, so file records that point at them still
// find their library.
std::string MakeLibraryBase(const std::vector<Library>& libraries) {
  PageWriter writer(PageRule::kBase, "library");
  for (const Library& l : libraries) {
    LibraryRecord rec;
    rec.id = l.id;
    rec.path = l.path;
    rec.name = "Library " + std::to_string(l.id);
    writer.Add(Encode(rec));
  }
  return writer.Finish();
}

// The page starts zero-filled, so bytes not set here read as zero. The name takes at most bytes 4
// to 103 and so stays clear of the time at 108.
std::string MakeSystem(const GenerateOptions& o, uint32_t now) {
  std::string page(kPageSize, '\0');
  Put32(page, 0, 0x00095002);  // the server's version, 0.95.02
  PutText(page, kBbsNameOffset, kBbsNameMax, o.bbs_name);
  Put32(page, 108, now);       // when the data was made
  return page;
}

// The board's keys in the Windows directory's settings files; a key that is there already
// is kept unless o.force, and each is named in *said.
bool WriteProfiles(const GenerateOptions& o, const std::string& dir, const std::string& drives,
                   std::string* said, std::string* error) {
  // Returns true both when it writes a key and when it keeps one, so a kept key does not stop the
  // calls chained after it; only a failed write does.
  auto put = [&](const char* section, std::string key, const std::string& value, const char* file) {
    // Passed as the default value, it tells a key that is absent from one that is stored empty,
    // which counts as present and is kept.
    constexpr char kMissing[] = "\x01";
    constexpr int kRoom = 4096;
    const std::string stored =
        platform::GetPrivateProfileString(section, key, kMissing, kRoom, file);
    const std::string entry = std::string(file) + " [" + section + "] " + key + "=";
    if (stored != kMissing && !o.force) {
      if (stored != value)
        *said +=
            "\n  kept " + entry + stored + " (the board's is " + value + "; --force writes it)";
      else
        *said += "\n  kept " + entry + stored;
      return true;
    }
    if (platform::WritePrivateProfileString(section, key, value, file)) {
      *said += "\n  wrote " + entry + value;
      return true;
    }
    *error = std::string("cannot write ") + file + " in " + platform::WindowsDirectory();
    return false;
  };
  // The directory uses the lower-case letter because MakeLibraries builds its host paths that way
  // (D is drives/d); the two must change together.
  for (const Drive& d : kDrives) {
    std::string letter(1, d.letter);
    std::string lower(1, platform::AsciiLower(d.letter));
    if (!put("Drives", letter, drives + "/" + lower, "WIN.INI") ||
        !put("DriveTypes", letter, d.type, "WIN.INI")) {
      return false;
    }
  }
  return put("Quarn", "Data", dir, "QUARN.INI") &&
         put("User Defaults", "BBS", o.phone, "VANDREL.INI");
}

}  // namespace

bool Generate(const GenerateOptions& o, std::string* summary, std::string* error) {
  if (!MakeTree(o.dir, error)) return false;
  // The directory has to exist for realpath to resolve it, so this follows MakeTree. The absolute
  // path goes into the settings files, where a relative one would depend on the directory a
  // program runs in.
  char* real = realpath(o.dir.c_str(), nullptr);
  if (real == nullptr) {
    *error = "cannot resolve " + o.dir + ": " + std::strerror(errno);
    return false;
  }
  std::string dir = real;
  std::free(real);
  // Never over an existing BBS, not even part of one.
  std::vector<std::string> names = {kSystemFile};
  for (Table t : kAllTables) names.push_back(InfoOf(t).file_name);
  for (const std::string& name : names) {
    struct stat st;
    // DataFilePath ignores case, so a USER.QRD counts as an existing base as well.
    if (stat(DataFilePath(dir, name).c_str(), &st) == 0) {
      *error = dir + " already holds a BBS (" + name + "); choose an empty directory";
      return false;
    }
  }
  uint32_t now = morvek::ServerTime(o.now >= 0 ? o.now : platform::Now());
  Random r(o.seed);
  std::string drives = dir + "/drives";
  std::vector<Library> libraries = MakeLibraries(o.files, drives);
  for (const Library& l : libraries) {
    if (!l.host_dir.empty() && !MakeTree(l.host_dir, error)) return false;
  }

  Users users;
  std::string user_image = MakeUsers(o, now, r, &users);
  std::string subject_image, message_image;
  MakeMessages(o, now, r, users, &subject_image, &message_image);
  // A negative option asks for the default, two mails and three calls per user: 50 users give 100
  // and 150. Zero is kept as zero. The product is taken in 64 bits before it is narrowed.
  uint32_t mail = static_cast<uint32_t>(o.mail >= 0 ? o.mail : int64_t{o.users} * 2);
  uint32_t calls = static_cast<uint32_t>(o.calls >= 0 ? o.calls : int64_t{o.users} * 3);
  std::string mail_image = MakeMail(mail, now, r, users);
  std::string call_image = MakeCalls(calls, now, r, users);
  std::string file_image;
  FileCounts counts;
  if (!MakeFiles(o, now, r, users, libraries, &file_image, &counts, error)) return false;

  const std::pair<Table, const std::string*> bases[] = {
      {Table::kUser, &user_image},       {Table::kMessage, &message_image},
      {Table::kFile, &file_image},       {Table::kSubject, &subject_image},
      {Table::kLibrary, nullptr},        {Table::kMail, &mail_image},
      {Table::kCall, &call_image}};
  std::string library_image = MakeLibraryBase(libraries);
  for (const auto& [table, image] : bases) {
    // The library entry has a null pointer in the table, which selects the image built just above.
    const std::string& bytes = image != nullptr ? *image : library_image;
    if (!WriteFile(Join(dir, InfoOf(table).file_name), bytes, error)) return false;
  }
  // Written after the bases, so a run that fails on one of them leaves a directory that
  // BbsData::Open rejects.
  if (!WriteFile(Join(dir, kSystemFile), MakeSystem(o, now), error)) return false;
  std::string settings_said;
  if (!WriteProfiles(o, dir, drives, &settings_said, error)) return false;

  BbsData data;
  std::string warnings;
  // Loads what was just written, without holding system.qrd, because WriteIndexFiles works from
  // loaded bases; the subject count in the summary comes from here too.
  if (!data.Open(dir, false, error, &warnings) || !WriteIndexFiles(data, error)) return false;

  *summary = "generated " + dir + ": " + std::to_string(o.users) + " users, " +
             std::to_string(o.messages) + " messages in " +
             std::to_string(data.base(Table::kSubject).count()) + " subjects, " +
             std::to_string(o.files) + " files in " + std::to_string(libraries.size()) +
             " libraries (" + std::to_string(counts.on_disk) + " on disk, " +
             std::to_string(counts.missing) + " missing, " + std::to_string(counts.hidden) +
             " hidden), " + std::to_string(mail) + " mail, " + std::to_string(calls) + " calls" +
             settings_said;
  return true;
}

}  // namespace quarn

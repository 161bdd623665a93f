/*
 * Produces two text reports from loaded bases: Stats counts records by table and state, and Dump
 * lists one table with a line per record. Both walk the pages with ForEach and read fields from
 * the raw bodies, directly or through Decode. Unsound pages are walked as well, so short bodies
 * can turn up, and each visitor checks the size before it reads fixed fields. Neither report
 * changes the data.
 */
#include "quarn-sim/stats.h"

#include "quarn-sim/le.h"
#include "quarn-sim/records.h"

namespace quarn {
namespace {

template <typename Visit>
void ForEach(const BaseFile& base, Visit visit) {
  for (const Page& page : base.pages()) {
    for (const std::string& body : page.records) visit(body);
  }
}

std::string N(uint32_t v) { return std::to_string(v); }

}  // namespace

std::string Stats(const BbsData& data, uint32_t now) {
  size_t members = 0, expired = 0, non_members = 0;
  ForEach(data.base(Table::kUser), [&](const std::string& body) {
    // Short bodies join none of the three groups, so these need not add up to the users line.
    if (body.size() < user::kMinSize) return;
    uint32_t expiration = Get32(body, user::kExpiration);
    // Tested before the date comparison, because kNoExpiry is a large number that would otherwise
    // pass for a date far ahead. With now = 1000, an expiration of 999 is expired and 1000 is
    // still a member.
    if (expiration == kNoExpiry) {
      ++non_members;
    } else if (expiration < now) {
      ++expired;
    } else {
      ++members;
    }
  });
  size_t read = 0, unread = 0;
  ForEach(data.base(Table::kMail), [&](const std::string& body) {
    // The read byte is the last of the 17 fixed bytes, so a shorter body has none to look at. Any
    // nonzero value counts as read.
    if (body.size() < mail::kMinSize) return;
    (body[mail::kRead] != 0 ? read : unread)++;
  });
  size_t damaged = 0;
  for (Table t : kAllTables) {
    // One overlong record can add more than one here, since the scan also marks the pages its body
    // runs into.
    for (const Page& page : data.base(t).pages()) damaged += page.sound ? 0 : 1;
  }
  std::string out;
  auto line = [&](const char* name, size_t n) {
    out += name;
    out += ' ';
    out += std::to_string(n);
    out += '\n';
  };
  line("users", data.base(Table::kUser).count());
  line("members", members);
  line("expired", expired);
  line("non-members", non_members);
  line("messages", data.base(Table::kMessage).count());
  line("subjects", data.base(Table::kSubject).count());
  line("files", data.base(Table::kFile).count());
  line("libraries", data.base(Table::kLibrary).count());
  line("mail", data.base(Table::kMail).count());
  line("mail-read", read);
  line("mail-unread", unread);
  line("calls", data.base(Table::kCall).count());
  line("damaged-pages", damaged);
  return out;
}

// Lines are appended to out without clearing it. The table name must match exactly, in lower case;
// for any other name the result is false and out stays as it was.
bool Dump(const BbsData& data, const std::string& table, std::string* out) {
  static const std::pair<const char*, Table> kNames[] = {
      {"user", Table::kUser},       {"message", Table::kMessage}, {"file", Table::kFile},
      {"subject", Table::kSubject}, {"library", Table::kLibrary}, {"mail", Table::kMail},
      {"call", Table::kCall}};
  const BaseFile* base = nullptr;
  for (const auto& [name, t] : kNames) {
    if (table == name) base = &data.base(t);
  }
  if (base == nullptr) return false;
  Table t = base->table();
  ForEach(*base, [&](const std::string& body) {
    // Works for a body of any size, as RecordId gives 0 below four bytes.
    std::string line = "id=" + N(RecordId(body));
    // The branches below ignore Decode's result and read at fixed offsets, so min_record must not
    // be less than the table's kMinSize.
    if (body.size() < InfoOf(t).min_record) {
      line += " short=" + std::to_string(body.size());
    } else if (t == Table::kUser) {
      UserRecord u;
      Decode(body, &u);
      line += " handle=" + u.handle + " date1=" + N(u.activity_date_1) +
              " count=" + N(u.activity_count) + " date2=" + N(u.activity_date_2) +
              " expiration=" + N(u.expiration) + " flags=" + u.flags +
              " daytime=" + N(u.day_time) + " daybyte=" + N(u.day_byte) +
              " fileratio=" + N(u.file_ratio) + " byteratio=" + N(u.byte_ratio);
    } else if (t == Table::kMessage) {
      line += " subject=" + N(Get32(body, message::kSubject)) +
              " from=" + N(Get32(body, message::kFromUser)) +
              " date=" + N(Get32(body, message::kDate));
    } else if (t == Table::kFile) {
      FileRecord f;
      Decode(body, &f);
      // The download count is signed and so bypasses N, which would print -1 as 4294967295.
      line += " library=" + N(f.library_id) + " downloads=" + std::to_string(f.download_count) +
              " date=" + N(f.date) + " name=" + f.name;
    } else if (t == Table::kSubject) {
      line += " conference=" + N(Get32(body, subject::kConference));
    } else if (t == Table::kLibrary) {
      LibraryRecord l;
      // This can fail on a long enough body when the path length runs past its end. The record is
      // fresh for each body, so the path is then printed empty, not left over from the line
      // before.
      Decode(body, &l);
      line += " path=" + l.path;
    } else if (t == Table::kMail) {
      line += " from=" + N(Get32(body, mail::kFrom)) + " to=" + N(Get32(body, mail::kTo)) +
              " date=" + N(Get32(body, mail::kDate)) +
              " read=" + std::string(body[mail::kRead] != 0 ? "1" : "0");
    } else {
      // Only the call table is left here; a table added to kNames needs its own branch above.
      line += " user=" + N(Get32(body, call::kUser)) + " date=" + N(Get32(body, call::kDate));
    }
    *out += line + "\n";
  });
  return true;
}

}  // namespace quarn

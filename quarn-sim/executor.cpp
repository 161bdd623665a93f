/*
 * Applies a parsed command to the bases and answers request items from them. Execute sends each
 * kind of command to Delete, Purge or EditUser; each of these makes one call on a BaseFile and
 * turns its result into an Outcome with a note. Answer only reads: it finds a record by id and
 * gives one field of it as text. The flag list functions work on plain strings and are used by the
 * edit that sets or clears a flag.
 */
#include "quarn-sim/executor.h"

#include <sstream>

#include "platform/ascii.h"

#include "quarn-sim/le.h"
#include "quarn-sim/records.h"

namespace quarn {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = platform::AsciiUpper(c);
  return text;
}

std::vector<std::string> SplitFlags(const std::string& flags) {
  std::vector<std::string> out;
  std::istringstream in(flags);
  std::string name;
  while (in >> name) out.push_back(name);
  return out;
}

std::string JoinFlags(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

// The same `what` serves both ways: "user 7" as the note of a success, "no user 7" when the id is
// unknown. For a damaged base or a failed write the base's own message is passed on.
Outcome FromResult(BaseFile::Result result, const std::string& what, const std::string& error) {
  switch (result) {
    case BaseFile::Result::kDone:
      return {true, what};
    case BaseFile::Result::kNotFound:
      return {false, "no " + what};
    case BaseFile::Result::kDamaged:
    case BaseFile::Result::kWriteFailed:
      break;
  }
  return {false, error};
}

Outcome Delete(BbsData& data, Table table, uint32_t id) {
  std::string error;
  BaseFile::Result result = data.base(table).Remove(id, &error);
  std::string what = std::string(InfoOf(table).name) + " " + std::to_string(id);
  Outcome outcome = FromResult(result, what, error);
  if (outcome.accepted) outcome.note = "deleted " + what;
  return outcome;
}

// Finding nothing to remove still counts as accepted, with a count of 0 in the note. Records left
// in damaged pages do not make the purge fail either; they are only reported.
Outcome Purge(BbsData& data, Table table, const std::function<bool(std::string_view)>& match) {
  size_t removed = 0, left = 0;
  std::string error;
  BaseFile::Result result = data.base(table).RemoveIf(match, &removed, &left, &error);
  if (result != BaseFile::Result::kDone) return {false, error};
  std::string note = "deleted " + std::to_string(removed) + " " + InfoOf(table).name +
                     (table == Table::kCall ? " entries" : " items");
  if (left > 0) note += ", " + std::to_string(left) + " left in damaged pages";
  return {true, note};
}

Outcome EditUser(BbsData& data, uint32_t id, const std::function<bool(std::string&)>& edit,
                 const std::string& done, const std::string& refusal) {
  bool refused = false;
  std::string error;
  BaseFile::Result result = data.base(Table::kUser).Edit(id, edit, &refused, &error);
  // A refused edit also comes back as kDone, so it has to be caught before FromResult, which would
  // report it as a success.
  if (result == BaseFile::Result::kDone && refused) return {false, refusal};
  Outcome outcome = FromResult(result, "user " + std::to_string(id), error);
  if (outcome.accepted) outcome.note = done;
  return outcome;
}

}  // namespace

// A flag already present gives the list back unchanged. A new one goes to the end in upper case:
// "A C" with "b" becomes "A C B". The stored names are compared as they stand.
std::string FlagsWith(const std::string& flags, const std::string& flag) {
  std::vector<std::string> names = SplitFlags(flags);
  std::string name = Upper(flag);
  for (const std::string& n : names) {
    if (n == name) return flags;
  }
  names.push_back(name);
  return JoinFlags(names);
}

// Drops every copy of the name and joins the rest with single blanks: "A B A" without "a" gives
// "B". Taking out a flag that is not there is no error.
std::string FlagsWithout(const std::string& flags, const std::string& flag) {
  std::vector<std::string> names = SplitFlags(flags);
  std::string name = Upper(flag);
  std::vector<std::string> kept;
  for (const std::string& n : names) {
    if (n != name) kept.push_back(n);
  }
  return JoinFlags(kept);
}

Outcome Execute(BbsData& data, const Command& c) {
  using Kind = Command::Kind;
  std::string user = "user " + std::to_string(c.id);
  switch (c.kind) {
    case Kind::kPurgeLog:
      return Purge(data, Table::kCall, [&](std::string_view body) {
        // The size test guards the read of the date, so a record too short stays. The comparison
        // is strict: a call dated exactly at the cutoff is kept.
        return body.size() >= call::kMinSize && Get32(body, call::kDate) < c.cutoff;
      });
    case Kind::kPurgeMail:
      return Purge(data, Table::kMail, [&](std::string_view body) {
        if (body.size() < mail::kMinSize) return false;
        uint32_t date = Get32(body, mail::kDate);
        // Read mail is measured against the first cutoff and unread mail against the second, so
        // the two can be kept for different times.
        return body[mail::kRead] != 0 ? date < c.cutoff : date < c.cutoff2;
      });
    case Kind::kDeleteUser:
      return Delete(data, Table::kUser, c.id);
    case Kind::kDeleteMessage:
      return Delete(data, Table::kMessage, c.id);
    case Kind::kDeleteSubject:
      return Delete(data, Table::kSubject, c.id);
    case Kind::kDeleteFile:
      return Delete(data, Table::kFile, c.id);
    case Kind::kSetFlag:
    case Kind::kClearFlag: {
      bool set = c.kind == Kind::kSetFlag;
      return EditUser(
          data, c.id,
          [&](std::string& body) {
            std::string flags = GetText(body, user::kFlags, user::kFlagsWidth);
            flags = set ? FlagsWith(flags, c.flag) : FlagsWithout(flags, c.flag);
            // The new list must be shorter than the field, so at least one byte remains after the
            // text. Returning false here makes EditUser report the refusal, and the record is left
            // as it was.
            if (flags.size() >= user::kFlagsWidth) return false;
            PutText(body, user::kFlags, user::kFlagsWidth, flags);
            return true;
          },
          (set ? "set flag " : "cleared flag ") + Upper(c.flag) + " of " + user,
          "no room for another flag of " + user);
    }
    case Kind::kSetLimits:
      return EditUser(
          data, c.id,
          [&](std::string& body) {
            // The five fields change in one Edit and so go to disk as one change of the record.
            // This edit does not refuse, hence the empty refusal text.
            Put16(body, user::kDayTime, c.day_time);
            Put32(body, user::kDayByte, c.day_byte);
            Put16(body, user::kFileRatio, c.file_ratio);
            Put16(body, user::kByteRatio, c.byte_ratio);
            Put32(body, user::kExpiration, c.expiration);
            return true;
          },
          "set limits and expiration of " + user, "");
    case Kind::kSetExpiration:
      return EditUser(
          data, c.id,
          [&](std::string& body) {
            Put32(body, user::kExpiration, c.expiration);
            return true;
          },
          "set expiration of " + user, "");
  }
  return {false, "unknown command"};
}

std::optional<std::string> Answer(const BbsData& data, const Item& item) {
  switch (item.kind) {
    case Item::Kind::kUserHandle: {
      const std::string* body = data.base(Table::kUser).Find(item.id);
      // The size is tested before the field is read. An empty handle is still an answer, unlike an
      // empty file name below.
      if (body == nullptr || body->size() < user::kMinSize) return std::nullopt;
      return GetText(*body, user::kHandle, user::kHandleWidth);
    }
    case Item::Kind::kSubjectConference: {
      const std::string* body = data.base(Table::kSubject).Find(item.id);
      if (body == nullptr || body->size() < subject::kMinSize) return std::nullopt;
      return std::to_string(Get32(*body, subject::kConference));
    }
    case Item::Kind::kLibraryPath: {
      const std::string* body = data.base(Table::kLibrary).Find(item.id);
      LibraryRecord library;
      if (body == nullptr || !Decode(*body, &library)) return std::nullopt;
      return library.path;
    }
    case Item::Kind::kFileName: {
      const std::string* body = data.base(Table::kFile).Find(item.id);
      FileRecord file;
      if (body == nullptr || !Decode(*body, &file) || file.name.empty()) return std::nullopt;
      return file.name;
    }
  }
  return std::nullopt;
}

}  // namespace quarn

#include "morvek/run/rehearsal.h"

#include <cerrno>
#include <cstdlib>

#include "morvek/run/run_texts.h"
#include "platform/dos_path.h"

namespace morvek {

namespace {

// The text of a format before its number ("[delete(USER," of "[delete(USER,%lu)]").
std::string_view Prefix(std::string_view format) { return format.substr(0, format.find('%')); }

// The number that follows `prefix` in `text` as far as `end` (or the end of the text), as
// the 32 bits the run formatted it from; false when the text is not of that form.
bool NumberAfter(std::string_view text, std::string_view prefix, std::string_view end,
                 uint32_t* id) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = text.substr(prefix.size());
  if (rest.size() < end.size() || rest.substr(rest.size() - end.size()) != end) return false;
  std::string digits(rest.substr(0, rest.size() - end.size()));
  if (digits.empty()) return false;
  char* stop = nullptr;
  errno = 0;
  long long value = std::strtoll(digits.c_str(), &stop, 10);
  if (errno != 0 || *stop != '\0') return false;
  *id = static_cast<uint32_t>(value);
  return true;
}

struct Form {
  const char* format;
  GoneTable table;
};

// The deletions of the vocabulary and the requests about the records they delete.
constexpr Form kDeletions[] = {
    {text::kCmdDeleteUser, GoneTable::kUser},
    {text::kCmdDeleteMessage, GoneTable::kMessage},
    {text::kCmdDeleteSubject, GoneTable::kSubject},
    {text::kCmdDeleteFile, GoneTable::kFile},
};
constexpr Form kItems[] = {
    {text::kItemUserHandle, GoneTable::kUser},
    {text::kItemSubjectConf, GoneTable::kSubject},
    {text::kItemFileName, GoneTable::kFile},
};

// A file by the name the run deletes it by; one that is not on disk by its host path.
std::string DiskKey(const std::string& path, const std::string& file) {
  if (!file.empty()) return file;
  std::string host = platform::HostPath(path);
  return host.empty() ? path : host;
}

// "  Line.\n\n" as "Line.".
std::string_view Unindented(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

}  // namespace

void Rehearsal::Command(const std::string& command) {
  if (EventRecord* event = current()) {
    event->commands.push_back(command);
    event->command_files.push_back(std::move(pending_file_));
  }
  pending_file_.clear();
  for (const Form& form : kDeletions) {
    uint32_t id = 0;
    if (NumberAfter(command, Prefix(form.format), ")]", &id)) MarkGone(form.table, id);
  }
}

void Rehearsal::DiskDelete(const std::string& path, const std::string& file) {
  std::string key = DiskKey(path, file);
  // Listed only when there is a file to delete (not one already deleted); gone either way.
  const bool there = !file.empty() && !gone_files_.count(key);
  if (EventRecord* event = current(); event && there) {
    event->files.push_back(key);
    pending_file_ = key;
  }
  gone_files_.insert(key);
}

void Rehearsal::Decide(std::string_view rule, std::string_view log_line) {
  Decision decision{std::string(rule), std::string(Unindented(log_line))};
  if (EventRecord* event = current())
    event->decisions.push_back(std::move(decision));
  else
    decisions_.push_back(std::move(decision));
}

bool Rehearsal::Gone(GoneTable table, uint32_t id) const {
  return gone_[static_cast<size_t>(table)].count(id) != 0;
}

bool Rehearsal::ItemGone(std::string_view item) const {
  for (const Form& form : kItems) {
    uint32_t id = 0;
    if (NumberAfter(item, Prefix(form.format), "", &id)) return Gone(form.table, id);
  }
  return false;
}

bool Rehearsal::FileGone(const std::string& path) const {
  return !gone_files_.empty() && gone_files_.count(DiskKey(path, platform::NamedFile(path))) != 0;
}

EventRecord& Rehearsal::BeginEvent(std::string_view key, std::string_view title) {
  EventRecord& event = events_.emplace_back();
  pending_file_.clear();
  event.key = key;
  event.title = title;
  return event;
}

void Rehearsal::MarkGone(GoneTable table, uint32_t id) {
  if (gone_[static_cast<size_t>(table)].insert(id).second)
    if (EventRecord* event = current()) ++event->removed[static_cast<size_t>(table)];
}

}  // namespace morvek

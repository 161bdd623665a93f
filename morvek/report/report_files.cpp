/*
 * Finds the report files in the backup directory, reads and extends the history, and picks the run
 * a report leads with. One rule, applied to flags from newest to oldest, decides how much history
 * stays, both for parsed records and for raw lines. Appending changes the whole text in memory and
 * writes it back once, so a failed read has to stop it before the file is replaced.
 */
#include "morvek/report/report_files.h"

#include <cerrno>
#include <cstring>

#include "morvek/report/record_json.h"
#include "morvek/settings/directories.h"
#include "morvek/settings/keys.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"

namespace morvek::report {

std::string ReportFilePath(std::string_view name) {
  std::string dir = platform::HostPath(ReadDirectorySetting(key::BUDir));
  if (dir.empty() || !platform::IsDirectory(dir)) return {};
  if (dir.back() != '/') dir += '/';
  return dir + std::string(name);
}

// Records are added to those already in *history, so pass an empty one.
bool ReadHistory(const std::string& path, History* history, std::string* error) {
  std::string text;
  if (int e = platform::ReadWholeFile(path, &text); e != 0 && e != ENOENT) {
    *error = path + ": " + std::strerror(e);
    return false;
  }
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    // A last line without a line break runs to the end of the text; begin then passes text.size()
    // and the loop ends.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) {
      RunRecord record;
      if (ParseRecord(line, &record))
        history->records.push_back(std::move(record));
      else
        ++history->damaged;
    }
    begin = end + 1;
  }
  return true;
}

namespace {

// The rule of KeptRecords over the newest-first flags "is a maintenance run".
size_t KeptFromNewest(const std::vector<bool>& maintenance_newest_first, int nights) {
  size_t runs = 0, kept = 0;
  const size_t most = static_cast<size_t>(nights) * 4;
  // With nights = 2 and flags no, yes, yes, no, yes, the third yes stops the loop at kept = 4; the
  // cap here is 8.
  for (bool maintenance : maintenance_newest_first) {
    if (kept >= most || (maintenance && ++runs > static_cast<size_t>(nights))) break;
    ++kept;
  }
  return kept;
}

}  // namespace

size_t KeptRecords(const std::vector<RunRecord>& records, int nights) {
  std::vector<bool> flags;
  for (auto it = records.rbegin(); it != records.rend(); ++it) flags.push_back(IsMaintenance(*it));
  return KeptFromNewest(flags, nights);
}

bool AppendHistory(const std::string& path, std::string_view line, int nights,
                   std::string* error) {
  std::string text;
  if (int e = platform::ReadWholeFile(path, &text); e != 0 && e != ENOENT) {
    *error = path + ": " + std::strerror(e);
    return false;
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += line;
  text += '\n';
  // The lines' starts, newest first, and whether each is a maintenance run.
  std::vector<size_t> starts;
  std::vector<bool> flags;
  // For "a\nb\n", end is 3 and from is 2, then end is 1 and from is 0, which stops the loop. An
  // end of 0 is tested apart because end - 1 would wrap and rfind would search the whole text.
  for (size_t end = text.size() - 1;;) {  // end: the line break that ends the line
    const size_t before = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
    const size_t from = before == std::string::npos ? 0 : before + 1;
    RunRecord record;
    starts.push_back(from);
    flags.push_back(ParseRecord(std::string_view(text).substr(from, end - from), &record) &&
                    IsMaintenance(record));
    if (from == 0) break;
    end = from - 1;
  }
  const size_t kept = KeptFromNewest(flags, nights);
  // starts[kept - 1] is the oldest line kept. A kept of 0, as nights = 0 gives, erases nothing.
  if (kept > 0 && kept < starts.size()) text.erase(0, starts[kept - 1]);
  if (!platform::ReplaceWholeFile(path, text)) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

Headline HeadlineOf(const std::vector<const RunRecord*>& runs) {
  Headline headline;
  if (runs.empty()) return headline;
  size_t at = runs.size() - 1;
  for (size_t i = runs.size(); i-- > 0;)
    if (IsMaintenance(*runs[i])) {
      at = i;
      break;
    }
  // The pointers are the caller's, so the records must outlive the Headline.
  headline.night = runs[at];
  headline.since.assign(runs.begin() + static_cast<std::ptrdiff_t>(at) + 1, runs.end());
  return headline;
}

}  // namespace morvek::report

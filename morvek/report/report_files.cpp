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

bool ReadHistory(const std::string& path, History* history, std::string* error) {
  std::string text;
  if (int e = platform::ReadWholeFile(path, &text); e != 0 && e != ENOENT) {
    *error = path + ": " + std::strerror(e);
    return false;
  }
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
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

bool AppendHistory(const std::string& path, std::string_view line, std::string* error) {
  std::string text;
  if (int e = platform::ReadWholeFile(path, &text); e != 0 && e != ENOENT) {
    *error = path + ": " + std::strerror(e);
    return false;
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += line;
  text += '\n';
  if (!platform::ReplaceWholeFile(path, text)) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace morvek::report

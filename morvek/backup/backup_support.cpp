/*
 * Helpers that read backup settings, build host paths and status texts, and walk a directory.
 * ReadCodecThreads takes its number from ReadBackupNumber and reports a bad one through
 * TellBadBackupSetting, which sends one line to both the status display and the host's notes. No
 * state is kept here between calls.
 */
#include "morvek/backup/backup_support.h"

#include <cstdio>

#include "codec/codec.h"
#include "codec/codec_threads.h"
#include "morvek/backup/backup_texts.h"
#include "morvek/settings/directories.h"
#include "morvek/settings/settings.h"
#include "platform/dos_path.h"
#include "platform/find_file.h"
#include "platform/format.h"
#include "platform/join.h"

namespace morvek {

std::string ReadDirectory(std::string_view key) { return ReadDirectorySetting(key); }

std::optional<std::int64_t> ReadBackupNumber(std::string_view key, std::string* value) {
  *value = ReadSetting(section::BACKUP, key);
  const size_t start = value->find_first_not_of(" \t");
  if (start == std::string::npos) {
    value->clear();
    return std::nullopt;
  }
  *value = value->substr(start, value->find_last_not_of(" \t") - start + 1);
  return ParseCount(*value);
}

void TellBadBackupSetting(Host& host, std::string_view key, std::string_view value, int used) {
  const std::string line = platform::Format(text::kStatusBadBackupSetting,
                                            std::string(key).c_str(), std::string(value).c_str(),
                                            std::to_string(used).c_str());
  host.ShowStatus(line);
  host.Note(line, platform::Priority::kWarning);
}

int ReadCodecThreads(Host& host) {
  std::string value;
  const std::optional<std::int64_t> n = ReadBackupNumber(key::CodecThreads, &value);
  // Unset and 0 take the default silently. A nullopt does not equal 0, so "abc" goes on to be
  // reported with the default, and 100 is reported with kMaxCodecThreads.
  if (value.empty() || n == 0) return DefaultCodecThreads();
  int used = DefaultCodecThreads();
  if (n && *n <= qrz::kMaxCodecThreads) return static_cast<int>(*n);
  if (n) used = qrz::kMaxCodecThreads;
  TellBadBackupSetting(host, key::CodecThreads, value, used);
  return used;
}

std::string HostFile(std::string_view dir, std::string_view name) {
  std::string host = platform::HostPath(dir);
  if (host.empty()) return host;
  std::string on_disk = platform::ResolveComponent(host, name);
  // Added only when missing, so the root directory "/" does not give "//name".
  if (host.back() != '/') host += '/';
  return host + on_disk;
}

std::string ReplaceLastChar(std::string_view name, char c) {
  std::string out(name);
  if (!out.empty()) out.back() = c;
  return out;
}

std::string StatusText(const char* format, std::string_view argument) {
  // The copy supplies the terminating null that %s needs and a string_view may lack.
  return platform::Format(format, std::string(argument).c_str());
}

bool ForEachFile(std::string_view pattern,
                 const std::function<bool(const std::string& name, int number)>& each) {
  platform::FileFinder finder;
  platform::FindData found;
  int number = 0;
  // A pattern that matches nothing also ends in true, so a caller that must notice an empty
  // directory has to count the calls itself.
  for (bool more = finder.First(pattern, platform::kAttrNormal, &found); more;
       more = finder.Next(&found))
    if (!each(found.name, ++number)) return false;
  return true;
}

}  // namespace morvek

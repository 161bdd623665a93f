#include "morvek/backup/backup_support.h"

#include <cstdio>

#include "morvek/backup/codec.h"
#include "morvek/backup/codec_threads.h"
#include "morvek/settings/settings.h"
#include "platform/find_file.h"
#include "platform/format.h"

namespace morvek {

std::string ReadDirectory(std::string_view key) {
  return ReadSetting(section::SYSTEM, key);
}

int ReadCodecThreads() {
  std::int32_t n = AtoL(ReadSetting(section::BACKUP, key::CodecThreads));
  if (n < 1) return DefaultCodecThreads();
  return n > qrz::kMaxCodecThreads ? qrz::kMaxCodecThreads : static_cast<int>(n);
}

std::string ReplaceLastChar(std::string_view name, char c) {
  std::string out(name);
  if (!out.empty()) out.back() = c;
  return out;
}

std::string StatusText(const char* format, std::string_view argument) {
  return platform::Format(format, std::string(argument).c_str());
}

bool ForEachFile(std::string_view pattern,
                 const std::function<bool(const std::string& name, int number)>& each) {
  platform::FileFinder finder;
  platform::FindData found;
  int number = 0;
  for (bool more = finder.First(pattern, platform::kAttrNormal, &found); more;
       more = finder.Next(&found))
    if (!each(found.name, ++number)) return false;
  return true;
}

}  // namespace morvek

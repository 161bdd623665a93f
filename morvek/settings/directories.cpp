/*
 * Turns a SYSTEM directory key into a path or a message text, with DirectorySet deciding for
 * reading, joining and display alike whether the stored value counts.
 */
#include "morvek/settings/directories.h"

#include "morvek/settings/settings.h"
#include "platform/ascii.h"
#include "platform/path_join.h"

namespace morvek {

namespace {

constexpr char kNotSet[] = " (not set: ";
constexpr char kSetsIt[] = " sets it)";

}  // namespace

bool DirectorySet(std::string_view value) {
  const size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  // Blanks around the word don't hide it: for "  None " first is 2 and the last non-blank is 5, so
  // four characters remain and compare equal to "none".
  value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
  return !platform::EqualNoCase(value, "none");
}

std::string ReadDirectorySetting(std::string_view key) {
  std::string value = ReadSetting(section::SYSTEM, key);
  return DirectorySet(value) ? value : std::string();
}

std::string DirectoryFile(std::string_view key, std::string_view name) {
  const std::string dir = ReadDirectorySetting(key);
  return dir.empty() ? std::string() : platform::JoinPath(dir, name);
}

std::string_view DirectoryDialog(std::string_view key) {
  // Every key other than QRDDir gets the Backup dialog, an unknown one included.
  return key == key::QRDDir ? "Configure > BBS" : "Configure > System Event > Backup";
}

std::string DirectoryShown(std::string_view key) {
  const std::string dir = ReadDirectorySetting(key);
  if (!dir.empty()) return dir;
  return "SYSTEM " + std::string(key) + kNotSet + std::string(DirectoryDialog(key)) + kSetsIt;
}

}  // namespace morvek

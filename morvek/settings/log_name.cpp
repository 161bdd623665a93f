/*
 * Reads the log name from the settings on every call and keeps nothing, so each caller sees the
 * current value.
 */
#include "morvek/settings/log_name.h"

#include "morvek/settings/settings.h"
#include "platform/dos_path.h"

namespace morvek {

std::string EventLogName(bool* refused) {
  std::string name = ReadSetting(section::LOGGING, key::LogFileName);
  const bool plain = platform::PlainFileName(name);
  if (refused) *refused = !plain;
  return plain ? name : kLogNameDefault;
}

}  // namespace morvek

/*
 * Compares standard error's device and inode with the environment's once; the cached answer
 * decides whether lines get a priority prefix, even if descriptor 2 is redirected later.
 */
#include "platform/journal_stream.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace platform {

namespace {

bool IsJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  if (!stream || !*stream) return false;
  uintmax_t device = 0, inode = 0;
  char end = 0;
  // A trailing character makes a third conversion: "8:123" gives 2, "8:123x" gives 3 and is
  // refused.
  if (std::sscanf(stream, "%" SCNuMAX ":%" SCNuMAX "%c", &device, &inode, &end) != 2) return false;
  struct stat st;
  if (fstat(2, &st) != 0) return false;
  return static_cast<uintmax_t>(st.st_dev) == device && static_cast<uintmax_t>(st.st_ino) == inode;
}

}  // namespace

bool StandardErrorIsJournal() {
  static const bool journal = IsJournal();
  return journal;
}

const char* StandardErrorPrefix(Priority priority) {
  // data() works as a C string here because the prefixes are whole literals.
  return StandardErrorIsJournal() ? PriorityPrefix(priority).data() : "";
}

std::string_view PriorityPrefix(Priority priority) {
  switch (priority) {
    case Priority::kError: return "<3>";
    case Priority::kWarning: return "<4>";
    case Priority::kNotice: return "<5>";
    case Priority::kInfo: return "<6>";
  }
  return {};
}

}  // namespace platform

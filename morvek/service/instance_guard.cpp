/*
 * Takes the lock on the Windows directory and words the trouble on standard error. A failed
 * attempt is told here at once; kHeld is only returned, and the caller then calls
 * ReportAnotherInstance.
 */
#include "morvek/service/instance_guard.h"

#include <cstdio>

#include "morvek/service/service_texts.h"
#include "platform/journal_stream.h"
#include "platform/profile.h"

namespace morvek {

platform::InstanceLock::Result TakeInstanceLock(platform::InstanceLock& lock) {
  platform::InstanceLock::Result result = lock.Acquire(platform::WindowsDirectory());
  if (result == platform::InstanceLock::Result::kFailed) {
    std::fputs(platform::StandardErrorPrefix(platform::Priority::kError), stderr);
    std::fprintf(stderr, text::kInstanceLockFailed, lock.error().c_str());
  }
  return result;
}

void ReportAnotherInstance(const platform::InstanceLock& lock) {
  std::fputs(platform::StandardErrorPrefix(platform::Priority::kError), stderr);
  // Without a positive process id there is no holder to name.
  if (lock.holder() > 0)
    std::fprintf(stderr, text::kAnotherInstance, static_cast<int>(lock.holder()));
  else
    std::fputs(text::kAnotherInstanceUnnamed, stderr);
}

}  // namespace morvek

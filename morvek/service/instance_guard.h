#pragma once
// The one Morvek per user and Windows directory (platform::InstanceLock), as every mode
// of the program takes it.
#include "platform/instance_lock.h"

namespace morvek {

// Takes the lock for the Windows directory. A lock that cannot be had at all (no private
// directory) is said once on standard error and the program runs as if it held it.
platform::InstanceLock::Result TakeInstanceLock(platform::InstanceLock& lock);
// One line on standard error naming the Morvek that holds the lock (its process id).
void ReportAnotherInstance(const platform::InstanceLock& lock);

}  // namespace morvek

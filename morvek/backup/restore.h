#pragma once
// The restore: every backup expanded over its database file while the server is down.
#include "morvek/host/host.h"

namespace morvek {

enum class RestoreResult { Done, ServerRunning, Halted };

// Run Now > Restore.
RestoreResult RestoreNow(Host& host);

}  // namespace morvek

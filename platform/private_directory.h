#pragma once
// The one rule for a directory private to this user (the instance lock's, the window's
// socket directory, the DDE bus's rendezvous).
#include <string>

namespace platform {

// Creates dir with mode 0700 when it is missing, then accepts it only when it is a real
// directory (a symlink or a file in its place is refused), owned by our effective uid,
// that neither its group nor others can write. When refused, *why (when given) says why:
// "no path", "not a directory", "owned by another user (uid N)", "writable by other
// users (group or others can write it)", or the system's error.
bool PrivateDirectory(const std::string& dir, std::string* why);

}  // namespace platform

#pragma once
// The one rule for building a path from a directory setting and a name: a DOS base
// (a drive letter, or a backslash in a path that does not start with "/") joins with
// "\", a host base (absolute "/srv/bbs", or relative "bbs/data", "data") with "/".
// Both kinds work everywhere a path is taken (HostPath); the rule keeps what the sysop
// sees and what is stored in the settings in the style of the base.
#include <string>
#include <string_view>

namespace platform {

// True when base is a host path: it starts with "/", or has neither a drive letter nor
// a backslash.
bool IsHostStyle(std::string_view base);
// The separator of base's style: '/' or '\\'.
char PathSeparator(std::string_view base);
// base + separator + name; no second separator when base already ends with one, and
// name alone when base is empty.
std::string JoinPath(std::string_view base, std::string_view name);
// The directory of a host path: what comes before its last "/"; "/" for a name in the
// root, "." for a name without a directory.
std::string DirectoryOf(std::string_view host_path);

}  // namespace platform

/*
 * Derives the separator from the style of the base and joins with it; splitting off a directory
 * looks at "/" alone.
 */
#include "platform/path_join.h"

namespace platform {

namespace {
bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

bool IsHostStyle(std::string_view base) {
  // Tested first, so a backslash in "/srv/a\b" does not turn the base into a DOS path.
  if (!base.empty() && base.front() == '/') return true;
  return !HasDriveLetter(base) && base.find('\\') == std::string_view::npos;
}

char PathSeparator(std::string_view base) { return IsHostStyle(base) ? '/' : '\\'; }

std::string JoinPath(std::string_view base, std::string_view name) {
  std::string path(base);
  if (!path.empty() && !IsSeparator(path.back())) path += PathSeparator(base);
  path += name;
  return path;
}

std::string DirectoryOf(std::string_view host_path) {
  const size_t slash = host_path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The root keeps its slash: for "/a" substr(0, 0) would give an empty string.
  if (slash == 0) return "/";
  return std::string(host_path.substr(0, slash));
}

}  // namespace platform

#include "platform/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// One line of a settings file as it stands in the text: [begin, end) is the line
// without its line end, next is where the following line starts.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
};

enum class LineKind { kOther, kSection, kKey };

struct Parsed {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section or key name, blanks cut
  std::string_view value;  // key value, blanks cut
  size_t value_begin = 0;  // offset in the line where the value's text starts
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    Line line;
    line.begin = pos;
    if (nl == std::string_view::npos) {
      line.end = text.size();
      line.next = text.size();
    } else {
      line.end = (nl > pos && text[nl - 1] == '\r') ? nl - 1 : nl;
      line.next = nl + 1;
    }
    lines.push_back(line);
    pos = line.next;
  }
  return lines;
}

Parsed ParseLine(std::string_view line) {
  Parsed p;
  std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() == ';') return p;
  if (t.front() == '[') {
    t.remove_prefix(1);
    size_t close = t.find(']');
    if (close != std::string_view::npos) t = t.substr(0, close);
    p.kind = LineKind::kSection;
    p.name = TrimBlanks(t);
    return p;
  }
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = LineKind::kKey;
  p.name = TrimBlanks(line.substr(0, eq));
  size_t v = eq + 1;
  while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
  p.value_begin = v;
  p.value = TrimBlanks(line.substr(v));
  return p;
}

// Where a section and a key stand in the text; npos-like -1 when absent.
struct Location {
  int section_line = -1;    // header of the first section of that name
  int last_key_line = -1;   // last key line of that section (or its header)
  int key_line = -1;        // first line of that key in that section
};

Location Locate(std::string_view text, const std::vector<Line>& lines,
                std::string_view section, std::string_view key) {
  Location loc;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    Parsed p = ParseLine(line);
    if (p.kind == LineKind::kSection) {
      if (inside) break;  // only the first section of a name counts
      if (EqualNoCase(p.name, section)) {
        inside = true;
        loc.section_line = static_cast<int>(i);
        loc.last_key_line = static_cast<int>(i);
      }
    } else if (inside && p.kind == LineKind::kKey) {
      loc.last_key_line = static_cast<int>(i);
      if (loc.key_line < 0 && !p.name.empty() && EqualNoCase(p.name, key)) {
        loc.key_line = static_cast<int>(i);
      }
    }
  }
  return loc;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

std::string CutToRoom(std::string_view s, int room) {
  if (room <= 0) return {};
  size_t max = static_cast<size_t>(room) - 1;
  return std::string(s.substr(0, max));
}

std::string HomeDirectory() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  if (struct passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir) return pw->pw_dir;
  }
  return "/";
}

// Holds an exclusive flock on the directory for one read-modify-write, so that two
// programs writing the same settings file at once do not lose each other's key.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& dir) {
    fd_.Reset(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd_.valid()) {
      while (flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }

 private:
  UniqueFd fd_;  // the lock ends with its close
};

}  // namespace

bool WindowsDirectoryFromEnvironment() {
  const char* windir = getenv("WINDIR");
  return windir && *windir;
}

std::string WindowsDirectory() {
  if (WindowsDirectoryFromEnvironment()) return getenv("WINDIR");
  const char* xdg = getenv("XDG_CONFIG_HOME");
  std::string base = (xdg && *xdg == '/') ? std::string(xdg) : HomeDirectory() + "/.config";
  return base + "/vandrel";
}

std::string ProfilePath(std::string_view file) {
  if (file.find_first_of("/\\") != std::string_view::npos ||
      (file.size() >= 2 && file[1] == ':')) {
    return HostPath(file);
  }
  std::string dir = WindowsDirectory();
  return dir + "/" + ResolveComponent(dir, file);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view default_value, int room,
                                    std::string_view file) {
  std::string path = ProfilePath(file);
  std::string text;
  if (path.empty() || key.empty() || ReadWholeFile(path, &text) != 0) {
    return CutToRoom(default_value, room);
  }
  std::vector<Line> lines = SplitLines(text);
  Location loc = Locate(text, lines, section, key);
  if (loc.key_line < 0) return CutToRoom(default_value, room);
  const Line& line = lines[static_cast<size_t>(loc.key_line)];
  Parsed p = ParseLine(std::string_view(text).substr(line.begin, line.end - line.begin));
  return CutToRoom(p.value, room);
}

bool ReadProfileEntries(std::string_view file, std::vector<ProfileEntry>* entries) {
  entries->clear();
  std::string path = ProfilePath(file);
  std::string text;
  if (path.empty() || ReadWholeFile(path, &text) != 0) return false;
  std::string section;
  int number = 0;
  for (const Line& line : SplitLines(text)) {
    ++number;
    Parsed p = ParseLine(std::string_view(text).substr(line.begin, line.end - line.begin));
    if (p.kind == LineKind::kSection) {
      section = std::string(p.name);
      entries->push_back({section, "", "", number});
    } else if (p.kind == LineKind::kKey && !p.name.empty()) {
      entries->push_back({section, std::string(p.name), std::string(p.value), number});
    }
  }
  return true;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file) {
  // Names and values that would break the line structure are refused, not stored.
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';') {
    errno = EINVAL;
    return false;
  }
  std::string path = ProfilePath(file);
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  // A link is followed: the file it names is replaced, the link stays.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return false;
    path = resolved;
  }

  std::string dir = path.substr(0, path.find_last_of('/'));
  if (dir.empty()) dir = "/";
  if (!MakeDirectories(dir)) return false;
  DirectoryLock lock(dir);

  std::string text;
  int read_error = ReadWholeFile(path, &text);
  if (read_error != 0 && read_error != ENOENT) {
    errno = read_error;
    return false;
  }
  if (read_error == 0) {
    // A read-only file stays as it is, even for a writer that could replace it.
    if (stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    if (access(path.c_str(), W_OK) != 0) return false;
  }

  size_t first_nl = text.find('\n');
  std::string eol = (first_nl != std::string::npos && first_nl > 0 && text[first_nl - 1] == '\r')
                        ? "\r\n"
                        : "\n";
  std::vector<Line> lines = SplitLines(text);
  Location loc = Locate(text, lines, section, key);

  std::string updated;
  if (loc.key_line >= 0) {
    const Line& line = lines[static_cast<size_t>(loc.key_line)];
    Parsed p = ParseLine(std::string_view(text).substr(line.begin, line.end - line.begin));
    size_t value_begin = line.begin + p.value_begin;
    updated = text.substr(0, value_begin);
    updated.append(value);
    updated.append(text, line.end, std::string::npos);
  } else if (loc.section_line >= 0) {
    const Line& after = lines[static_cast<size_t>(loc.last_key_line)];
    updated = text.substr(0, after.next);
    if (after.next == after.end) updated += eol;  // last line had no line end
    updated.append(key);
    updated += '=';
    updated.append(value);
    updated += eol;
    updated.append(text, after.next, std::string::npos);
  } else {
    updated = text;
    if (!updated.empty() && updated.back() != '\n') updated += eol;
    if (!lines.empty() && !TrimBlanks(std::string_view(text).substr(
                              lines.back().begin, lines.back().end - lines.back().begin))
                               .empty()) {
      updated += eol;
    }
    updated += '[';
    updated.append(section);
    updated += ']';
    updated += eol;
    updated.append(key);
    updated += '=';
    updated.append(value);
    updated += eol;
  }
  if (read_error == 0 && updated == text) return true;
  return ReplaceWholeFile(path, updated);
}

}  // namespace platform

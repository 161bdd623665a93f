/*
 * Carries out program-group commands by writing, finding and deleting desktop menu files. Execute
 * parses a text and passes each command to Run, which picks the method. The current group and the
 * file slot freed by ReplaceItem last from one Execute to the next, so a client may spread its
 * commands over several messages, but a group must be created or shown before items are touched.
 * No index is kept in memory: items are found again by reading the files, and Slug ties file names
 * and menu categories together.
 */
#include "install/program_groups.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/program_start.h"

namespace progman {

namespace {

constexpr std::string_view kPrefix = "progman-";

std::string EnvOr(const char* name, const std::string& fallback) {
  // A variable that is set but empty counts as unset.
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

std::string Home() { return EnvOr("HOME", "/"); }

// A string value of a desktop entry: backslash and control characters escaped.
std::string EscapeValue(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Undoes EscapeValue, so that a title read back equals the one written. It also accepts \s for a
// space, which EscapeValue does not produce; a lone backslash at the end stays.
std::string UnescapeValue(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
  }
  return out;
}

std::string EscapeXml(std::string_view s) {
  std::string out;
  // Names go only into element text, not attributes, so quotes need no escape.
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// One argument of an Exec line: quoted when it holds a reserved character.
std::string QuoteArg(std::string_view arg) {
  std::string escaped;
  // An empty argument must be quoted, or it would vanish from the line.
  bool quote = arg.empty();
  for (char c : arg) {
    // A single percent sign starts a field code in an Exec line, so 50% becomes 50%%. This alone
    // does not call for quotes.
    if (c == '%') {
      escaped += "%%";
      continue;
    }
    if (std::string_view(" \t\n\"'\\><~|&;$*?#()`=").find(c) != std::string_view::npos)
      quote = true;
    // Inside the quotes these four need a backslash: $5 becomes "\$5". EscapeValue later doubles
    // that backslash in the file, as the entry format has both layers.
    if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return quote ? "\"" + escaped + "\"" : escaped;
}

// A DOS or absolute host path becomes the host path; any other word stays as it is.
std::string MapWord(const std::string& word) {
  bool path = (word.size() >= 2 && word[1] == ':') || (!word.empty() && word.front() == '/');
  std::string host = path ? platform::HostPath(word) : std::string();
  // When no host path comes back the word is kept as written, so an argument is not lost.
  return host.empty() ? word : host;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // The regular file test is needed because directories usually have the execute bit too.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string ItemFileText(std::string_view title, std::string_view command_line,
                         std::string_view group) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EscapeValue(title) + "\n";
  text += "Exec=" + EscapeValue(ExecLine(command_line)) + "\n";
  // Must match the category in the menu file that CreateGroup writes, or the item will not show in
  // its group.
  text += "Categories=X-Progman-" + Slug(group) + ";\n";
  text += "X-Progman-Group=" + EscapeValue(group) + "\n";
  // Keeps the command line as received, since the Exec line has already been mapped and quoted.
  text += "X-Progman-CommandLine=" + EscapeValue(command_line) + "\n";
  return text;
}

}  // namespace

std::string Slug(std::string_view name) {
  std::string out;
  // Remembers a run of other characters until the next letter or digit, so none is written at the
  // end: "Read Me!" gives read-me.
  bool dash = false;
  for (char c : name) {
    if (platform::AsciiAlnum(c)) {
      if (dash && !out.empty()) out += '-';
      dash = false;
      out += platform::AsciiLower(c);
    } else {
      dash = true;
    }
  }
  return out.empty() ? "item" : out;
}

std::string ExecLine(std::string_view command_line) {
  std::vector<std::string> words = platform::SplitCommandLine(command_line);
  if (words.empty()) return {};
  std::string first = words[0];
  for (char& c : first) c = platform::AsciiLower(c);
  std::vector<std::string> exec;
  if (first == "write" || first == "write.exe" || first == "notepad" || first == "notepad.exe") {
    exec.push_back("xdg-open");
    for (size_t i = 1; i < words.size(); ++i) exec.push_back(MapWord(words[i]));
  } else {
    std::string program = MapWord(words[0]);
    // Only a lone word is taken for a document; with arguments after it, the first word stays the
    // program even if no such file is found.
    if (!IsExecutableFile(program) && words.size() == 1) exec.push_back("xdg-open");
    exec.push_back(program);
    for (size_t i = 1; i < words.size(); ++i) exec.push_back(MapWord(words[i]));
  }
  std::string line;
  for (const std::string& w : exec) {
    if (!line.empty()) line += ' ';
    line += QuoteArg(w);
  }
  return line;
}

std::string DesktopValue(const std::string& path, std::string_view key) {
  std::string text;
  if (platform::ReadWholeFile(path, &text) != 0) return {};
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    // The equals sign must follow the key directly, so Name does not match a line such as
    // Name[de]=. The first match wins, whatever section it is in.
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
      return UnescapeValue(line.substr(key.size() + 1));
  }
  return {};
}

ProgramGroups::ProgramGroups(std::string data_home, std::string config_home)
    : data_home_(std::move(data_home)), config_home_(std::move(config_home)) {}

ProgramGroups ProgramGroups::FromEnvironment() {
  return ProgramGroups(EnvOr("XDG_DATA_HOME", Home() + "/.local/share"),
                       EnvOr("XDG_CONFIG_HOME", Home() + "/.config"));
}

std::string ProgramGroups::DirectoryFile(std::string_view group) const {
  return data_home_ + "/desktop-directories/" + std::string(kPrefix) + Slug(group) + ".directory";
}

std::string ProgramGroups::MenuFile(std::string_view group) const {
  return config_home_ + "/menus/applications-merged/" + std::string(kPrefix) + Slug(group) +
         ".menu";
}

std::vector<std::string> ProgramGroups::ItemFiles(std::string_view group) const {
  std::vector<std::string> files;
  std::string dir = data_home_ + "/applications";
  std::string prefix = std::string(kPrefix) + Slug(group) + "-";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.rfind(prefix, 0) == 0 && name.size() > 8 &&
          name.compare(name.size() - 8, 8, ".desktop") == 0)
        files.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  // readdir gives no fixed order; sorting makes ReplaceItem's choice among equal titles
  // repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

bool ProgramGroups::CreateGroup(std::string_view name) {
  if (name.empty()) return false;
  std::string directory = "[Desktop Entry]\nType=Directory\nName=" + EscapeValue(name) + "\n";
  std::string slug = Slug(name);
  std::string menu = "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" + EscapeXml(name) +
                     "</Name>\n    <Directory>" + std::string(kPrefix) + slug +
                     ".directory</Directory>\n    <Include>\n      <Category>X-Progman-" + slug +
                     "</Category>\n    </Include>\n  </Menu>\n</Menu>\n";
  // The current group changes only once both files are written, so after a failure AddItem still
  // works on the earlier group.
  if (!platform::ReplaceWholeFile(DirectoryFile(name), directory) ||
      !platform::ReplaceWholeFile(MenuFile(name), menu))
    return false;
  current_group_ = std::string(name);
  // A slot freed in another group must not receive this group's next item.
  replaced_file_.clear();
  return true;
}

bool ProgramGroups::ShowGroup(std::string_view name) {
  if (!platform::PathExists(DirectoryFile(name))) return false;
  // Showing the same group again keeps the slot, so ReplaceItem, ShowGroup, AddItem still reuses
  // the file. Case is ignored here, as it is in Slug.
  if (!platform::EqualNoCase(name, current_group_)) replaced_file_.clear();
  current_group_ = std::string(name);
  return true;
}

// Compares the stored title exactly, not the file name. When none matches the result is false,
// which ends an Execute, so a client that is unsure whether the item exists should send AddItem in
// a separate message.
bool ProgramGroups::ReplaceItem(std::string_view title) {
  if (current_group_.empty()) return false;
  for (const std::string& file : ItemFiles(current_group_)) {
    if (DesktopValue(file, "Name") == title) {
      if (unlink(file.c_str()) != 0) return false;
      replaced_file_ = file;
      return true;
    }
  }
  return false;
}

// An item with the same title gets its own file back and is overwritten. "Read Me" and "read-me"
// share a slug, so the second one gets the name ending in -2.
std::string ProgramGroups::ItemFileFor(std::string_view title) const {
  std::string base = data_home_ + "/applications/" + std::string(kPrefix) + Slug(current_group_) +
                     "-" + Slug(title);
  std::string file = base + ".desktop";
  // Another title that makes the same name keeps its file.
  for (int n = 2; platform::PathExists(file) && DesktopValue(file, "Name") != title; ++n)
    file = base + "-" + std::to_string(n) + ".desktop";
  return file;
}

bool ProgramGroups::AddItem(std::string_view command_line, std::string_view title) {
  if (current_group_.empty() || command_line.empty()) return false;
  std::string name = title.empty() ? std::string(command_line) : std::string(title);
  // The freed slot is used whatever the new title is, so a file name may differ from its title's
  // slug.
  std::string file = replaced_file_.empty() ? ItemFileFor(name) : replaced_file_;
  if (!platform::ReplaceWholeFile(file, ItemFileText(name, command_line, current_group_)))
    return false;
  // Cleared only after the write succeeds, so a failed AddItem can be repeated into the same slot.
  replaced_file_.clear();
  return true;
}

// Command names match in any case. ShowGroup must have two arguments though the second is not
// used; CreateGroup ignores its optional second, and AddItem those after the title.
bool ProgramGroups::Run(const Command& c) {
  auto is = [&c](std::string_view name) { return platform::EqualNoCase(c.name, name); };
  const auto& a = c.args;
  if (is("CreateGroup") && !a.empty() && a.size() <= 2) return CreateGroup(a[0]);
  if (is("ShowGroup") && a.size() == 2) return ShowGroup(a[0]);
  if (is("ReplaceItem") && a.size() == 1) return ReplaceItem(a[0]);
  if (is("AddItem") && !a.empty()) return AddItem(a[0], a.size() > 1 ? a[1] : "");
  return false;
}

bool ProgramGroups::Execute(std::string_view text) {
  std::vector<Command> commands;
  // The whole text is parsed before anything runs, so a syntax error in the last command stops the
  // first one too. A command that fails while running does not undo those before it.
  if (!ParseCommands(text, &commands)) return false;
  for (const Command& c : commands)
    if (!Run(c)) return false;
  return true;
}

}  // namespace progman

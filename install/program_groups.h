#pragma once
// Program groups and items kept as the desktop's application menu, the freedesktop way:
//   group  $XDG_DATA_HOME/desktop-directories/progman-<group>.directory (its menu
//          directory) and $XDG_CONFIG_HOME/menus/applications-merged/progman-<group>.menu
//          (the submenu that gathers the group's items by category)
//   item   $XDG_DATA_HOME/applications/progman-<group>-<title>.desktop, with the item's
//          title, its command line mapped to host paths, and the group's category
// <group> and <title> are the names in lower case, runs of other characters as "-".
// Commands act on the current group: the one last created or shown.
#include <string>
#include <string_view>
#include <vector>

#include "install/progman_command.h"

namespace progman {

class ProgramGroups {
 public:
  ProgramGroups(std::string data_home, std::string config_home);
  // $XDG_DATA_HOME (else ~/.local/share) and $XDG_CONFIG_HOME (else ~/.config).
  static ProgramGroups FromEnvironment();

  // Carries out the commands of one execute in order; false at the first one that fails
  // or is unknown (the rest are not carried out).
  bool Execute(std::string_view text);

  bool CreateGroup(std::string_view name);
  bool ShowGroup(std::string_view name);
  // Removes the current group's item of that title; the next AddItem takes its file.
  bool ReplaceItem(std::string_view title);
  bool AddItem(std::string_view command_line, std::string_view title);

  std::string DirectoryFile(std::string_view group) const;
  std::string MenuFile(std::string_view group) const;
  // The desktop entries of a group, in name order.
  std::vector<std::string> ItemFiles(std::string_view group) const;

 private:
  bool Run(const Command& command);
  std::string ItemFileFor(std::string_view title) const;

  std::string data_home_;
  std::string config_home_;
  std::string current_group_;
  std::string replaced_file_;  // the place left by the last ReplaceItem
};

// Lower-case ASCII letters and digits, every other run as one "-", none at the ends;
// "item" when nothing is left.
std::string Slug(std::string_view name);
// The Exec line of a desktop entry for an old command line: DOS paths mapped to host
// paths; "write" and "notepad" documents, and documents that are not executable, open
// with xdg-open. Quoted as the desktop entry format requires.
std::string ExecLine(std::string_view command_line);
// The value of key in a desktop entry file (escapes undone), or "".
std::string DesktopValue(const std::string& path, std::string_view key);

}  // namespace progman

/*
 * Builds the command strings that inst_proc sends one at a time, in this order: the group has to
 * exist before items go into it.
 */
#include "install/group_commands.h"

#include "install/install_texts.h"

namespace install {

// The title in a ReplaceItem must match the one in the AddItem after it, or a second installation
// would not replace the old item.
std::vector<std::string> GroupCommands(std::string_view mordir) {
  return {
      "[CreateGroup(\"Vellmark\")]",
      "[ShowGroup(\"Vellmark\", 1)]",
      "[ReplaceItem(\"Lord Morvek, the Velmoran\")]",
      FormatOne("[AddItem(%s\\morvek.exe, \"Lord Morvek, the Velmoran\")]", mordir),
      "[ReplaceItem(\"Lord Morvek Readme\")]",
      FormatOne("[AddItem(write %s\\morvek.wri, \"Lord Morvek Readme\")]", mordir),
      "[ReplaceItem(\"Lord Morvek Licence Agreement\")]",
      FormatOne("[AddItem(write %s\\licence.wri, \"Lord Morvek Licence Agreement\")]", mordir),
      "[ReplaceItem(\"Lord Morvek Help\")]",
      FormatOne("[AddItem(%s\\morvek.hlp, \"Lord Morvek Help\")]", mordir),
  };
}

}  // namespace install

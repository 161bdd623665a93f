#pragma once
// Ids of the main window's controls and of the menu commands (the program's resource
// header).
#include "morvek/host/host.h"

namespace morvek {

// Controls of "MORVEK": the clock, the event time and the status line (kClockId 150,
// kEventId 151, kStatusId 152) are named in morvek/host/host.h, where the runs write them.
constexpr int kIdPicture = 154;
constexpr int kIdTimeLabel = 155;

// Commands of "MAINMENU"; 2 is the cancel key in the main window.
enum Command : int {
  CM_CANCEL = 2,
  CM_EXIT = 1101,
  CM_CNF_SCHEDULER = 1102,
  CM_CNF_SYSEVENT = 1103,
  CM_CNF_MESSAGE = 1104,
  CM_CNF_FILE = 1105,
  CM_CNF_BACKUP = 1106,
  CM_CNF_LOG = 1107,
  CM_CNF_BBS = 1108,
  CM_RUN_SYSEVENT = 1109,
  CM_RUN_BACKUP = 1110,
  CM_RUN_RESTORE = 1111,
  CM_VIEW_LOG = 1112,
  CM_HALT = 1113,
  CM_QUEST_QUARN = 1114,
  CM_QUEST_ULVERIC = 1115,
  CM_FALL_TOP = 1116,  // 1116-1125: the falls, directions 1-10
  CM_FALL_OUT_OF_CENTRE = 1125,
  CM_REDRAW = 1127,
  CM_SCREEN_DEFAULTS = 1128,
  CM_SAVE_METRICS = 1129,
  CM_HALT_ACTION = 1130,
  CM_HELP_CONTENTS = 1131,
  CM_HELP_USING = 1132,
  CM_ABOUT = 1134,
  CM_VIEW_REPORT = 1135,  // beside the menu's own commands: the report page
};

}  // namespace morvek

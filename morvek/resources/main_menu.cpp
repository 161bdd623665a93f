// "MAINMENU" in display order. Note Halt Action (1130) above Save Metrics (1129).
#include "morvek/resources/resources.h"

namespace morvek {

namespace {

// Holds the whole menu tree as a flat list in which the first number is the depth: 0 for a menu of
// the bar, 1 for its entries, 2 for a submenu. An entry belongs to the nearest one above it with a
// smaller depth, so moving a parent without its children regroups them. Parents such as "&Fall"
// name no command. The falls' ids run on from CM_FALL_TOP as directions 1 to 10: 1118 is direction
// 3, from the right.
constexpr ui::MenuEntry kEntries[] = {
    {0, "&System"},
    {1, "E&xit", CM_EXIT},
    {0, "&Configure"},
    {1, "&Scheduler...", CM_CNF_SCHEDULER},
    {1, "System &Event"},
    {2, "System &Event...", CM_CNF_SYSEVENT},
    {2, "&Message Purge...", CM_CNF_MESSAGE},
    {2, "&File Purge...", CM_CNF_FILE},
    {2, "Back&up...", CM_CNF_BACKUP},
    {2, "Event Log...", CM_CNF_LOG},
    {1, ""},
    {1, "&BBS...", CM_CNF_BBS},
    {0, "&Run Now"},
    {1, "&System Event", CM_RUN_SYSEVENT},
    {1, ""},
    {1, "&Backup", CM_RUN_BACKUP},
    {1, "&Restore", CM_RUN_RESTORE},
    {1, ""},
    {1, "&View Log", CM_VIEW_LOG},
    {1, ""},
    {1, "&Halt!", CM_HALT},
    {1, ""},
    {1, "View Re&port", CM_VIEW_REPORT},
    {0, "&Special"},
    {1, "&Quest"},
    {2, "for &Quarn", CM_QUEST_QUARN},
    {2, "for &Ulveric", CM_QUEST_ULVERIC},
    {1, "&Fall"},
    {2, "from &Top", 1116},
    {2, "from &Bottom", 1117},
    {2, "from &Right", 1118},
    {2, "from &Left", 1119},
    {2, "from T&op Right", 1120},
    {2, "from To&p Left", 1121},
    {2, "from Botto&m Right", 1122},
    {2, "from Bottom Le&ft", 1123},
    {2, "into &Centre", 1124},
    {2, "out of C&entre", 1125},
    {1, ""},
    {1, "&Redraw", CM_REDRAW},
    {1, "&Screen Defaults", CM_SCREEN_DEFAULTS},
    {1, ""},
    {1, "&Halt Action", CM_HALT_ACTION},
    {1, "Save &Metrics", CM_SAVE_METRICS},
    {0, "&Help"},
    {1, "&Contents", CM_HELP_CONTENTS},
    {1, "&Using help", CM_HELP_USING},
    {1, ""},
    {1, "&About...", CM_ABOUT},
};

}  // namespace

// The span only refers to kEntries, which lives as long as the program, and takes its length from
// the array.
const std::span<const ui::MenuEntry> kMainMenu(kEntries);

}  // namespace morvek

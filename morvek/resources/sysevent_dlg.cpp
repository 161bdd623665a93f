// "SYSEVENTDLG": call log, mail, inactive callers, expired members and the external
// program, 252 x 272.
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/event_table.h"

namespace id = morvek::sysevent_ids;

namespace morvek {

namespace {

using ui::Kind;

// Gathers the settings of six events in three frames: the log, mail and inactive caller purges,
// the expired members, and the external program. Each event's check box takes its label from the
// event table while compiling, so Event() has to stay constexpr; "run minimized" is only an option
// of the program event and has its text here. The fields and check boxes come first in Tab order,
// then the buttons, then the captions, which is why a caption is far from its field in the list.
// When moving a field, move its caption too: nothing but the coordinates ties them together.
constexpr ui::Control kControls[] = {
    {id::kPurgLog, Kind::kCheckBox, Event(EventId::kPurgLog).label, ui::kPlain, 14, 12, 70, 10},
    {id::kPurgLogAge, Kind::kEdit, "", ui::kPlain, 184, 10, 25, 12},
    {id::kPurgRMail, Kind::kCheckBox, Event(EventId::kPurgRMail).label, ui::kPlain, 14, 26, 70, 10},
    {id::kPurgRMailAge, Kind::kEdit, "", ui::kPlain, 184, 24, 25, 12},
    {id::kPurgUMail, Kind::kCheckBox, Event(EventId::kPurgUMail).label, ui::kPlain, 14, 40, 75, 10},
    {id::kPurgUMailAge, Kind::kEdit, "", ui::kPlain, 184, 38, 25, 12},
    {id::kPurgNoCall, Kind::kCheckBox, Event(EventId::kPurgNoCall).label, ui::kPlain, 14, 54, 85,
     10},
    {id::kPurgAWOL, Kind::kEdit, "", ui::kPlain, 150, 52, 25, 12},
    {id::kExpMemChek, Kind::kCheckBox, Event(EventId::kExpMemChek).label, ui::kPlain, 14, 80, 90,
     10},
    {id::kExpMemCFlag, Kind::kEdit, "", ui::kScroll, 64, 92, 174, 12},
    {id::kExpMemSFlag, Kind::kEdit, "", ui::kScroll, 64, 106, 174, 12},
    {id::kExpMemTimeDay, Kind::kEdit, "", ui::kPlain, 64, 120, 40, 12},
    {id::kExpMemNuBLimit, Kind::kEdit, "", ui::kPlain, 158, 120, 80, 12},
    {id::kExpMemNuFRatio, Kind::kEdit, "", ui::kPlain, 78, 134, 26, 12},
    {id::kExpMemNuBRatio, Kind::kEdit, "", ui::kPlain, 158, 134, 24, 12},
    {id::kAdd, Kind::kRadio, "Add", ui::kGroup, 40, 150, 40, 10},
    {id::kSubtract, Kind::kRadio, "Subtract", ui::kPlain, 40, 162, 42, 10},
    {id::kModExpDays, Kind::kEdit, "", ui::kPlain, 84, 154, 26, 12},
    {id::kRunProg, Kind::kCheckBox, Event(EventId::kRunProg).label, ui::kPlain, 14, 188, 98, 10},
    {id::kRunProgName, Kind::kEdit, "", ui::kScroll, 118, 198, 120, 12},
    {id::kRunProgMin, Kind::kCheckBox, "run minimized", ui::kPlain, 174, 214, 64, 10},
    {ui::kIdOk, Kind::kPictureButton, "", ui::kDefault, 18, 240, 37, 25},
    {ui::kIdCancel, Kind::kPictureButton, "", ui::kPlain, 106, 240, 37, 25},
    {ui::kIdHelp, Kind::kPictureButton, "", ui::kPlain, 196, 240, 37, 25},
    {id::kLogAgeText, Kind::kTextRight, "entries older than", ui::kPlain, 116, 12, 65, 10},
    {id::kLogDaysText, Kind::kTextLeft, "days", ui::kPlain, 215, 12, 20, 10},
    {id::kReadMailAgeText, Kind::kTextRight, "items older than", ui::kPlain, 116, 26, 65, 10},
    {id::kReadMailDaysText, Kind::kTextLeft, "days", ui::kPlain, 215, 26, 20, 10},
    {id::kUnreadMailAgeText, Kind::kTextRight, "items older than", ui::kPlain, 115, 40, 65, 10},
    {id::kUnreadMailDaysText, Kind::kTextLeft, "days", ui::kPlain, 214, 40, 20, 10},
    {id::kNoCallsText, Kind::kTextRight, "no calls for", ui::kPlain, 106, 54, 40, 10},
    {id::kNoCallsDaysText, Kind::kTextLeft, "days (non-member)", ui::kPlain, 178, 54, 64, 10},
    {id::kRemoveFlagsText, Kind::kTextRight, "remove flag(s) :", ui::kPlain, 10, 94, 52, 10},
    {id::kSetFlagsText, Kind::kTextRight, "set flag(s) :", ui::kPlain, 12, 108, 50, 10},
    {id::kTimePerDayText, Kind::kTextRight, "new time/day:", ui::kPlain, 12, 122, 50, 10},
    {id::kBytesPerDayText, Kind::kTextRight, "bytes/day:", ui::kPlain, 112, 122, 42, 10},
    {id::kFileRatioText, Kind::kTextRight, "new ratios:  file", ui::kPlain, 10, 136, 66, 10},
    {id::kFileRatioSuffix, Kind::kTextLeft, " : 1", ui::kPlain, 105, 136, 14, 10},
    {id::kByteRatioText, Kind::kTextRight, "byte", ui::kPlain, 136, 136, 20, 10},
    {id::kByteRatioSuffix, Kind::kTextLeft, " : 1", ui::kPlain, 182, 136, 14, 10},
    {id::kProgramText, Kind::kTextRight, "full drive, path, and filename(s):", ui::kPlain, 10, 200,
     106, 10},
    {id::kExpirationDaysText, Kind::kTextLeftNoWrap, "days to expiration date", ui::kPlain, 114,
     156, 104, 10},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 4, 4, 244, 66},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 4, 74, 244, 104},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 4, 182, 244, 48},
    {-1, Kind::kSeparator, "", ui::kShaded, 12, 234, 230, 2},
};

}  // namespace

// The purge rows are 14 units apart, with each field 2 units above its check box: the box at y 26
// goes with the field at 24. The field for inactive callers starts at x 150 instead of 184,
// because the longer "days (non-member)" after it needs the room up to 242. The ratio fields take
// only the left side of the ratio, as " : 1" is a fixed text beside them. Add and Subtract are one
// radio group and give the sign for the number of days next to them. The frames end at x 248,
// inside the width of 252.
const ui::Template kSysEventDlg{"SYSEVENTDLG", "System Events", 20, 20, 252, 272, kControls};

}  // namespace morvek

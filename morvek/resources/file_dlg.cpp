// "FILEDLG": the file purges and the delete choice, 182 x 262.
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/event_table.h"

namespace id = morvek::file_ids;

namespace morvek {

namespace {

using ui::Kind;

// Builds the file purge settings from three framed blocks: the filtered and the unfiltered purge,
// the choice between deleting and testing, and the old references. The labels of the three event
// check boxes come from the event table, so a wording changed there changes here too; as the array
// is constexpr, Event() has to stay usable in constant expressions. The radio buttons come in
// pairs: kGroup marks the first of each, and the second must follow it directly or it would fall
// into another group.
constexpr ui::Control kControls[] = {
    {id::kPurgFilterFile, Kind::kCheckBox, Event(EventId::kPurgFilterFile).label, ui::kPlain, 14,
     12, 154, 10},
    {id::kInclude, Kind::kRadio, "Include in Filtered Purge...", ui::kGroup, 32, 24, 122, 10},
    {id::kExclude, Kind::kRadio, "Exclude from Filtered Purge...", ui::kPlain, 32, 34, 122, 10},
    {id::kFileFilterList, Kind::kEdit, "", ui::kScroll, 14, 56, 154, 12},
    {id::kPurgFilterFileAge, Kind::kEdit, "", ui::kPlain, 14, 76, 22, 12},
    {id::kFilterMore, Kind::kRadio, "more than...", ui::kGroup, 74, 72, 48, 10},
    {id::kFilterLess, Kind::kRadio, "less than...", ui::kPlain, 74, 82, 46, 10},
    {id::kPurgFilterFileDLs, Kind::kEdit, "", ui::kPlain, 124, 76, 26, 12},
    {id::kPurgAllFile, Kind::kCheckBox, Event(EventId::kPurgAllFile).label, ui::kPlain, 14, 106,
     154, 10},
    {id::kPurgAllFileAge, Kind::kEdit, "", ui::kPlain, 14, 124, 22, 12},
    {id::kAllMore, Kind::kRadio, "more than...", ui::kGroup, 74, 120, 48, 10},
    {id::kAllLess, Kind::kRadio, "less than...", ui::kPlain, 74, 130, 48, 10},
    {id::kPurgAllFileDLs, Kind::kEdit, "", ui::kPlain, 124, 124, 26, 12},
    {id::kDeleteFiles, Kind::kRadio, "Physically delete files", ui::kGroup, 14, 158, 156, 10},
    {id::kTestOnly, Kind::kRadio, "Test Only!  Purge reference, but DO NOT", ui::kPlain, 14, 168,
     156, 10},
    {id::kLoseOldFileRefs, Kind::kCheckBox, Event(EventId::kLoseOldFileRefs).label, ui::kPlain, 14,
     202, 156, 10},
    {ui::kIdOk, Kind::kPictureButton, "", ui::kDefault, 17, 230, 37, 25},
    {ui::kIdCancel, Kind::kPictureButton, "", ui::kPlain, 72, 230, 37, 25},
    {ui::kIdHelp, Kind::kPictureButton, "", ui::kPlain, 127, 230, 37, 25},
    {id::kLibListText, Kind::kTextRight, "... this list of File Libraries", ui::kPlain, 30, 46, 134,
     10},
    {id::kFilterDaysText, Kind::kTextLeft, "days old", ui::kPlain, 38, 78, 32, 10},
    {id::kFilterDLsText, Kind::kTextLeft, "d/l's", ui::kPlain, 152, 78, 16, 10},
    {id::kAllDaysText, Kind::kTextLeft, "days old", ui::kPlain, 38, 126, 35, 10},
    {id::kAllDLsText, Kind::kTextLeft, "d/l's", ui::kPlain, 152, 126, 16, 10},
    // The second line of radio button 814's text.
    {id::kDeleteFilesText, Kind::kTextLeft, "actually delete files", ui::kPlain, 26, 178, 106, 10},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 6, 6, 170, 142},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 6, 152, 170, 40},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 6, 196, 170, 22},
    {-1, Kind::kSeparator, "", ui::kShaded, 14, 98, 156, 1},
    {-1, Kind::kSeparator, "", ui::kShaded, 11, 224, 160, 3},
};

}  // namespace

// Each age and download field is centred on its pair of radio buttons: the filtered pair covers y
// 72 to 92, and a field at 76 with height 12 has its middle at 82. The unfiltered pair repeats
// this 48 units lower, so move a pair and its fields together.
const ui::Template kFileDlg{"FILEDLG", "File Purge Configuration", 20, 20, 182, 262, kControls};

}  // namespace morvek

// "MESSAGEDLG": the public message purges, 182 x 201.
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/event_table.h"

namespace id = morvek::message_ids;

namespace morvek {

namespace {

using ui::Kind;

// Offers two purges, one limited by a list of conferences and one for all messages, each with its
// own age field, and a third event that is a check box alone. The check box labels are read from
// the event table at compile time, so Event() must remain constexpr. Include and Exclude form one
// radio group and decide how the list of conferences is applied.
constexpr ui::Control kControls[] = {
    {id::kPurgFilterMssg, Kind::kCheckBox, Event(EventId::kPurgFilterMssg).label, ui::kPlain, 14,
     12, 154, 10},
    {id::kInclude, Kind::kRadio, "Include in Filtered Purge...", ui::kGroup, 32, 24, 122, 10},
    {id::kExclude, Kind::kRadio, "Exclude from Filtered Purge...", ui::kPlain, 32, 36, 122, 10},
    {id::kMssgFilterList, Kind::kEdit, "", ui::kScroll, 14, 58, 154, 12},
    {id::kPurgFilterMssgAge, Kind::kEdit, "", ui::kPlain, 56, 72, 42, 12},
    {id::kPurgAllMssg, Kind::kCheckBox, Event(EventId::kPurgAllMssg).label, ui::kPlain, 14, 98, 154,
     10},
    {id::kPurgAllMssgAge, Kind::kEdit, "", ui::kPlain, 56, 110, 42, 12},
    {id::kSilenceInfidels, Kind::kCheckBox, Event(EventId::kSilenceInfidels).label, ui::kPlain, 14,
     136, 154, 10},
    {ui::kIdOk, Kind::kPictureButton, "", ui::kDefault, 17, 168, 37, 25},
    {ui::kIdCancel, Kind::kPictureButton, "", ui::kPlain, 72, 168, 37, 25},
    {ui::kIdHelp, Kind::kPictureButton, "", ui::kPlain, 127, 168, 37, 25},
    {id::kConfListText, Kind::kTextRight, "... this list of message Conferences", ui::kPlain, 30,
     48, 134, 10},
    {id::kFilterDaysText, Kind::kTextLeft, "days old", ui::kPlain, 100, 74, 40, 10},
    {id::kAllDaysText, Kind::kTextLeft, "days old", ui::kPlain, 100, 112, 40, 10},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 6, 6, 170, 148},
    {-1, Kind::kSeparator, "", ui::kShaded, 13, 90, 156, 1},
    {-1, Kind::kSeparator, "", ui::kShaded, 13, 128, 156, 1},
    {-1, Kind::kSeparator, "", ui::kShaded, 11, 160, 160, 3},
};

}  // namespace

// Separators at y 90 and 128 divide the frame into one section per event, so a section that grows
// has to push down everything below it, the buttons and this height included.
const ui::Template kMessageDlg{"MESSAGEDLG", "Public Message Purge Configuration", 20, 20, 182,
                               201, kControls};

}  // namespace morvek

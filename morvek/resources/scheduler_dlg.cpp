// "SCHEDULERDLG": the event time and the minimized start, 182 x 120.
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"

namespace id = morvek::scheduler_ids;

namespace morvek {

namespace {

using ui::Kind;

constexpr ui::Control kControls[] = {
    {id::kTimeField, Kind::kEdit, "", ui::kAlignRight, 105, 22, 40, 12},
    {id::kMinimized, Kind::kCheckBox, "Start Lord Morvek minimized", ui::kPlain, 15, 46, 110, 10},
    // Carries the time field's id: every access by id reaches the field, never this box.
    {id::kShowIcon, Kind::kCheckBox, "Show icon when minimized", ui::kDisabled, 15, 60, 110, 10},
    {-1, Kind::kTextRight, "Run system event at:", ui::kPlain, 26, 23, 75, 10},
    {ui::kIdOk, Kind::kPictureButton, "", ui::kDefault, 18, 88, 37, 25},
    {ui::kIdCancel, Kind::kPictureButton, "", ui::kPlain, 72, 88, 37, 25},
    {ui::kIdHelp, Kind::kPictureButton, "", ui::kPlain, 126, 88, 37, 25},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 6, 10, 170, 66},
    {-1, Kind::kSeparator, "", ui::kShaded, 12, 82, 160, 1},
};

}  // namespace

const ui::Template kSchedulerDlg{"SCHEDULERDLG", "Scheduler", 20, 20, 182, 120, kControls};

}  // namespace morvek

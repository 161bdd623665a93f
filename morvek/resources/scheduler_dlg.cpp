// "SCHEDULERDLG": the event time and the minimized start, 182 x 120.
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"

namespace id = morvek::scheduler_ids;

namespace morvek {

namespace {

using ui::Kind;

constexpr ui::Control kControls[] = {
    {id::kTimeField, Kind::Edit, "", ui::kAlignRight, 105, 22, 40, 12},
    {id::kMinimized, Kind::CheckBox, "Start Lord Morvek minimized", ui::kPlain, 15, 46, 110, 10},
    // Carries the time field's id: every access by id reaches the field, never this box.
    {id::kShowIcon, Kind::CheckBox, "Show icon when minimized", ui::kDisabled, 15, 60, 110, 10},
    {-1, Kind::TextRight, "Run system event at:", ui::kPlain, 26, 23, 75, 10},
    {ui::kIdOk, Kind::PictureButton, "", ui::kDefault, 18, 88, 37, 25},
    {ui::kIdCancel, Kind::PictureButton, "", ui::kPlain, 72, 88, 37, 25},
    {ui::kIdHelp, Kind::PictureButton, "", ui::kPlain, 126, 88, 37, 25},
    {-1, Kind::SunkenFrame, "", ui::kShaded, 6, 10, 170, 66},
    {-1, Kind::Separator, "", ui::kShaded, 12, 82, 160, 1},
};

}  // namespace

const ui::Template kSchedulerDlg{"SCHEDULERDLG", "Scheduler", 20, 20, 182, 120, kControls};

}  // namespace morvek

// "LOGGINGDLG": the event log, 182 x 156.
#include "morvek/resources/dialog_templates.h"

namespace morvek {

namespace {

using ui::Kind;

constexpr ui::Control kControls[] = {
    {500, Kind::CheckBox, "Log system event", ui::kPlain, 18, 17, 138, 10},
    {501, Kind::CheckBox, "display log file upon completion", ui::kPlain, 18, 30, 138, 10},
    {502, Kind::Edit, "", ui::kPlain, 78, 46, 86, 12},
    {503, Kind::Radio, "simple log entries", ui::kGroup, 26, 66, 138, 10},
    {505, Kind::Radio, "verbose log entries", ui::kPlain, 26, 78, 140, 10},
    {504, Kind::Edit, "", ui::kPlain, 116, 94, 34, 12},
    {1, Kind::PictureButton, "", ui::kDefault, 16, 124, 37, 25},
    {2, Kind::PictureButton, "", ui::kPlain, 72, 124, 37, 25},
    {998, Kind::PictureButton, "", ui::kPlain, 128, 124, 37, 25},
    {920, Kind::TextRight, "Log file name:", ui::kPlain, 26, 48, 48, 10},
    {921, Kind::TextRight, "Maximum Log size to retain:", ui::kPlain, 14, 96, 100, 10},
    {922, Kind::TextLeft, "Kbs", ui::kPlain, 152, 96, 16, 10},
    {-1, Kind::SunkenFrame, "", ui::kShaded, 6, 6, 170, 108},
    {-1, Kind::Separator, "", ui::kShaded, 11, 118, 160, 3},
};

}  // namespace

const ui::Template kLoggingDlg{"LOGGINGDLG", "Log File Configuration", 20, 20, 182, 156,
                               kControls};

}  // namespace morvek

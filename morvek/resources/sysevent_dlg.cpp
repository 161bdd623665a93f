// "SYSEVENTDLG": call log, mail, inactive callers, expired members and the external
// program, 252 x 272.
#include "morvek/resources/dialog_templates.h"

namespace morvek {

namespace {

using ui::Kind;

constexpr ui::Control kControls[] = {
    {300, Kind::CheckBox, "Purge Quarn Log:", ui::kPlain, 14, 12, 70, 10},
    {307, Kind::Edit, "", ui::kPlain, 184, 10, 25, 12},
    {301, Kind::CheckBox, "Purge Read Mail:", ui::kPlain, 14, 26, 70, 10},
    {308, Kind::Edit, "", ui::kPlain, 184, 24, 25, 12},
    {302, Kind::CheckBox, "Purge Unread Mail:", ui::kPlain, 14, 40, 75, 10},
    {309, Kind::Edit, "", ui::kPlain, 184, 38, 25, 12},
    {303, Kind::CheckBox, "Purge Inactive User(s):", ui::kPlain, 14, 54, 85, 10},
    {312, Kind::Edit, "", ui::kPlain, 150, 52, 25, 12},
    {305, Kind::CheckBox, "Reset Expired User(s)", ui::kPlain, 14, 80, 90, 10},
    {313, Kind::Edit, "", ui::kScroll, 64, 92, 174, 12},
    {314, Kind::Edit, "", ui::kScroll, 64, 106, 174, 12},
    {315, Kind::Edit, "", ui::kPlain, 64, 120, 40, 12},
    {318, Kind::Edit, "", ui::kPlain, 158, 120, 80, 12},
    {316, Kind::Edit, "", ui::kPlain, 78, 134, 26, 12},
    {317, Kind::Edit, "", ui::kPlain, 158, 134, 24, 12},
    {310, Kind::Radio, "Add", ui::kGroup, 40, 150, 40, 10},
    {311, Kind::Radio, "Subtract", ui::kPlain, 40, 162, 42, 10},
    {320, Kind::Edit, "", ui::kPlain, 84, 154, 26, 12},
    {306, Kind::CheckBox, "Run External Program(s)", ui::kPlain, 14, 188, 98, 10},
    {319, Kind::Edit, "", ui::kScroll, 118, 198, 120, 12},
    {304, Kind::CheckBox, "run minimized", ui::kPlain, 174, 214, 64, 10},
    {1, Kind::PictureButton, "", ui::kDefault, 18, 240, 37, 25},
    {2, Kind::PictureButton, "", ui::kPlain, 106, 240, 37, 25},
    {998, Kind::PictureButton, "", ui::kPlain, 196, 240, 37, 25},
    {901, Kind::TextRight, "entries older than", ui::kPlain, 116, 12, 65, 10},
    {902, Kind::TextLeft, "days", ui::kPlain, 215, 12, 20, 10},
    {903, Kind::TextRight, "items older than", ui::kPlain, 116, 26, 65, 10},
    {904, Kind::TextLeft, "days", ui::kPlain, 215, 26, 20, 10},
    {905, Kind::TextRight, "items older than", ui::kPlain, 115, 40, 65, 10},
    {906, Kind::TextLeft, "days", ui::kPlain, 214, 40, 20, 10},
    {907, Kind::TextRight, "no calls for", ui::kPlain, 106, 54, 40, 10},
    {908, Kind::TextLeft, "days (non-member)", ui::kPlain, 178, 54, 64, 10},
    {909, Kind::TextRight, "remove flag(s) :", ui::kPlain, 10, 94, 52, 10},
    {910, Kind::TextRight, "set flag(s) :", ui::kPlain, 12, 108, 50, 10},
    {911, Kind::TextRight, "new time/day:", ui::kPlain, 12, 122, 50, 10},
    {913, Kind::TextRight, "bytes/day:", ui::kPlain, 112, 122, 42, 10},
    {914, Kind::TextRight, "new ratios:  file", ui::kPlain, 10, 136, 66, 10},
    {916, Kind::TextLeft, " : 1", ui::kPlain, 105, 136, 14, 10},
    {915, Kind::TextRight, "byte", ui::kPlain, 136, 136, 20, 10},
    {917, Kind::TextLeft, " : 1", ui::kPlain, 182, 136, 14, 10},
    {918, Kind::TextRight, "full drive, path, and filename(s):", ui::kPlain, 10, 200, 106, 10},
    {929, Kind::TextLeftNoWrap, "days to expiration date", ui::kPlain, 114, 156, 104, 10},
    {-1, Kind::SunkenFrame, "", ui::kShaded, 4, 4, 244, 66},
    {-1, Kind::SunkenFrame, "", ui::kShaded, 4, 74, 244, 104},
    {-1, Kind::SunkenFrame, "", ui::kShaded, 4, 182, 244, 48},
    {-1, Kind::Separator, "", ui::kShaded, 12, 234, 230, 2},
};

}  // namespace

const ui::Template kSysEventDlg{"SYSEVENTDLG", "System Events", 20, 20, 252, 272, kControls};

}  // namespace morvek

// "ABOUTDLG": the about box, 200 x 124 at 50, 50.
#include "morvek/resources/dialog_templates.h"

namespace morvek {

namespace {

using ui::Kind;

// Lays out a box that only informs: texts, a picture and a single OK button, with nothing to
// enter. The icon row names its picture by string, so "MORVEK2" has to match the name under which
// RegisterMorvekIcons registers the painter.
constexpr ui::Control kControls[] = {
    {-1, Kind::kTextRight, "Lord Morvek, the Velmoran  version 3.0", ui::kShaded, 40, 15, 145, 10},
    {-1, Kind::kTextRight, "System Event software for the Vandrel BBS system", ui::kShaded, 70, 24,
     115, 20},
    {-1, Kind::kIcon, "MORVEK2", ui::kPlain, 15, 16, 18, 20},
    {-1, Kind::kTextCentre, "Settings live in MORVEK.INI", ui::kShaded, 15, 62, 170, 10},
    {-1, Kind::kTextCentre, "Purges, backups and upkeep,\rnight after night, while you sleep.",
     ui::kShaded, 27, 44, 145, 18},
    {ui::kIdOk, Kind::kPictureButton, "", ui::kDefault, 81, 92, 37, 25},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 5, 10, 190, 65},
    {-1, Kind::kSeparator, "", ui::kShaded, 5, 83, 189, 3},
};

}  // namespace

// The extern declaration in the included header gives this const external linkage; without it the
// template would be private to this file.
const ui::Template kAboutDlg{"ABOUTDLG", "Lord Morvek", 50, 50, 200, 124, kControls};

}  // namespace morvek

// "BBSINFODLG": the BBS's name, lines, phone number and data directory, 188 x 171.
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"

namespace id = morvek::bbsinfo_ids;

namespace morvek {

namespace {

using ui::Kind;

// Gives the four editable facts about the BBS first, then their captions, the buttons and the
// decoration. Since the rows are in Tab order, moving one changes the keyboard path even if its
// position stays the same. The captions share the id -1 and cannot be told apart by id; the fields
// have ids of their own.
constexpr ui::Control kControls[] = {
    {id::kBBSName, Kind::kEdit, "", ui::kPlain, 55, 14, 116, 12},
    {id::kNumOfLines, Kind::kEdit, "", ui::kPlain, 140, 30, 30, 12},
    {id::kPriPhone, Kind::kEdit, "", ui::kPlain, 95, 46, 75, 12},
    {id::kQRDDir, Kind::kEdit, "", ui::kAlignCentre | ui::kUppercase, 20, 76, 150, 12},
    {-1, Kind::kTextRight, "Number of Lines:", ui::kPlain, 75, 32, 60, 10},
    {-1, Kind::kTextLeft, "BBS name:", ui::kPlain, 15, 15, 40, 10},
    {-1, Kind::kTextLeft, "Primary phone number:", ui::kPlain, 15, 48, 75, 10},
    {-1, Kind::kTextLeft, "Quarn .QRD directory:", ui::kPlain, 14, 66, 110, 10},
    {ui::kIdOk, Kind::kPictureButton, "", ui::kDefault, 18, 138, 37, 25},
    {ui::kIdCancel, Kind::kPictureButton, "", ui::kPlain, 75, 138, 37, 25},
    {ui::kIdHelp, Kind::kPictureButton, "", ui::kPlain, 132, 138, 37, 25},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 6, 8, 176, 87},
    {-1, Kind::kSeparator, "", ui::kShaded, 12, 130, 164, 3},
};

}  // namespace

// A control added under the frame has to fit between y 95, where the frame ends, and the separator
// at 130.
const ui::Template kBBSInfoDlg{"BBSINFODLG", "BBS Information", 20, 20, 188, 171, kControls};

}  // namespace morvek

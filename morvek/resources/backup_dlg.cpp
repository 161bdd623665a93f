// "BACKUPDLG": the backup of the database files and the screen mirror, 182 x 138.
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"

namespace id = morvek::backup_ids;

namespace morvek {

namespace {

using ui::Kind;

// Describes the backup settings as a table of controls, which the template below passes on with
// the title and size. Each of the two check boxes has its directory field under it. Rows stand in
// Tab order, not from top to bottom: the caption at y 30 comes after the buttons, yet ends at 40,
// exactly where its field begins.
constexpr ui::Control kControls[] = {
    {id::kBuQRDs, Kind::kCheckBox, "Perform backup on all Quarn .QRD's", ui::kPlain, 14, 16, 135,
     10},
    {id::kBUDir, Kind::kEdit, "", ui::kPlain, 20, 40, 148, 12},
    {id::kBuSCRs, Kind::kCheckBox, "Perform mirror on all screens and text in:", ui::kPlain, 14, 64,
     154, 10},
    {id::kSCRDir, Kind::kEdit, "", ui::kPlain, 20, 76, 148, 12},
    {ui::kIdOk, Kind::kPictureButton, "", ui::kDefault, 18, 106, 37, 25},
    {ui::kIdCancel, Kind::kPictureButton, "", ui::kPlain, 72, 106, 37, 25},
    {ui::kIdHelp, Kind::kPictureButton, "", ui::kPlain, 128, 106, 37, 25},
    {id::kBackupDirText, Kind::kTextLeft, "Directory to hold Backup files: (*.qrz)", ui::kPlain, 26,
     30, 134, 10},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 6, 10, 170, 86},
    {-1, Kind::kSeparator, "", ui::kShaded, 12, 100, 160, 3},
};

}  // namespace

// The buttons end at 106 + 25 = 131, so a height of 138 leaves 7 units under them.
const ui::Template kBackupDlg{"BACKUPDLG", "Unattended Backup Configuration", 20, 20, 182, 138,
                              kControls};

}  // namespace morvek

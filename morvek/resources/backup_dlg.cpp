// "BACKUPDLG": the backup of the database files and the screen mirror, 182 x 138.
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"

namespace id = morvek::backup_ids;

namespace morvek {

namespace {

using ui::Kind;

// Rows follow the Tab order, not the ids: each check box comes directly before its directory
// field, 400, 402, 401, 403. The label of the first field stands near the end, and only its
// coordinates put it above that field, so rows can't be rearranged to match the picture.
constexpr ui::Control kControls[] = {
    {id::kBuQRDs, Kind::CheckBox, "Perform backup on all Quarn .QRD's", ui::kPlain, 14, 16, 135,
     10},
    {id::kBUDir, Kind::Edit, "", ui::kPlain, 20, 40, 148, 12},
    {id::kBuSCRs, Kind::CheckBox, "Perform mirror on all screens and text in:", ui::kPlain, 14, 64,
     154, 10},
    {id::kSCRDir, Kind::Edit, "", ui::kPlain, 20, 76, 148, 12},
    {ui::kIdOk, Kind::PictureButton, "", ui::kDefault, 18, 106, 37, 25},
    {ui::kIdCancel, Kind::PictureButton, "", ui::kPlain, 72, 106, 37, 25},
    {ui::kIdHelp, Kind::PictureButton, "", ui::kPlain, 128, 106, 37, 25},
    {id::kBackupDirText, Kind::TextLeft, "Directory to hold Backup files: (*.qrz)", ui::kPlain, 26,
     30, 134, 10},
    {-1, Kind::SunkenFrame, "", ui::kShaded, 6, 10, 170, 86},
    {-1, Kind::Separator, "", ui::kShaded, 12, 100, 160, 3},
};

}  // namespace

// The frame leaves 6 units on either side of the 182.
const ui::Template kBackupDlg{"BACKUPDLG", "Unattended Backup Configuration", 20, 20, 182, 138,
                              kControls};

}  // namespace morvek

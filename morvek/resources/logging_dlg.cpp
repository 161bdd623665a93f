// "LOGGINGDLG": the event log, 182 x 156.
#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"

namespace id = morvek::logging_ids;

namespace morvek {

namespace {

using ui::Kind;

// Collects the log settings in one frame: whether to log, whether to show the log afterwards, the
// file name, the level of detail and the size limit. The two detail radio buttons form one group,
// opened by kGroup on the first, so they have to stay next to each other. The captions of the name
// and the size have ids, which lets code address them like the fields.
constexpr ui::Control kControls[] = {
    {id::kLogEvent, Kind::kCheckBox, "Log system event", ui::kPlain, 18, 17, 138, 10},
    {id::kDisplayLog, Kind::kCheckBox, "display log file upon completion", ui::kPlain, 18, 30, 138,
     10},
    {id::kLogFileName, Kind::kEdit, "", ui::kPlain, 78, 46, 86, 12},
    {id::kSimple, Kind::kRadio, "simple log entries", ui::kGroup, 26, 66, 138, 10},
    {id::kVerbose, Kind::kRadio, "verbose log entries", ui::kPlain, 26, 78, 140, 10},
    {id::kLogFileSize, Kind::kEdit, "", ui::kPlain, 116, 94, 34, 12},
    {ui::kIdOk, Kind::kPictureButton, "", ui::kDefault, 16, 124, 37, 25},
    {ui::kIdCancel, Kind::kPictureButton, "", ui::kPlain, 72, 124, 37, 25},
    {ui::kIdHelp, Kind::kPictureButton, "", ui::kPlain, 128, 124, 37, 25},
    {id::kLogNameText, Kind::kTextRight, "Log file name:", ui::kPlain, 26, 48, 48, 10},
    {id::kLogSizeText, Kind::kTextRight, "Maximum Log size to retain:", ui::kPlain, 14, 96, 100,
     10},
    {id::kLogSizeUnit, Kind::kTextLeft, "Kbs", ui::kPlain, 152, 96, 16, 10},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 6, 6, 170, 108},
    {-1, Kind::kSeparator, "", ui::kShaded, 11, 118, 160, 3},
};

}  // namespace

// The size row reads across as caption, field, unit: 14 to 114, 116 to 150, 152 to 168.
const ui::Template kLoggingDlg{"LOGGINGDLG", "Log File Configuration", 20, 20, 182, 156,
                               kControls};

}  // namespace morvek

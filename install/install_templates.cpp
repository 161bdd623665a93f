/*
 * Holds the layouts of the welcome window and the directories dialog as constant tables, and
 * paints the installer's icon. The ids in the tables are the link to the code: button ids arrive
 * in the Command methods, while field and line ids are used to read or set texts. A control and
 * its handler must therefore keep the same id.
 */
#include "install/install_templates.h"

#include <QPainter>
#include <QPainterPath>

#include "install/inst_proc.h"
#include "ui/icons.h"

namespace install {

namespace {

using ui::Kind;

// Controls with id -1 are not addressed by the code. The two lines with ids show these texts until
// inst_proc or the welcome window replaces them through SetLine.
constexpr ui::Control kWelcomeControls[] = {
    {-1, Kind::kSunkenFrame, "", ui::kPlain, 8, 6, 242, 82},
    {-1, Kind::kTextCentre, "Thank you for trying our software!", ui::kShaded, 49, 10, 156, 14},
    {kInstructionLine, Kind::kTextCentre,
     "Press Proceed to continue with installation, or Abort to halt all processes.", ui::kPlain, 49,
     28, 156, 18},
    {-1, Kind::kTextLeft, "Status:", ui::kShaded, 36, 58, 24, 8},
    {kStatusLine, Kind::kTextRight, "Waiting for installation confirmation...", ui::kPlain, 18, 68,
     222, 10},
    {-1, Kind::kSeparator, "", ui::kPlain, 12, 94, 234, 1},
    {kIdProceed, Kind::kPictureButton, "Proceed", ui::kDefault, 60, 102, 37, 25},
    {kIdAbort, Kind::kPictureButton, "Abort", ui::kPlain, 158, 102, 37, 25},
};

// The paths here are overwritten by SetupWindow with the derived defaults. The buttons reuse the
// welcome window's ids, so Install arrives as kIdProceed.
constexpr ui::Control kDirectoriesControls[] = {
    {-1, Kind::kSunkenFrame, "", ui::kPlain, 8, 6, 176, 124},
    {-1, Kind::kTextRight,
     "Please start this install procedure by providing the following information:", ui::kShaded, 18,
     10, 156, 18},
    {-1, Kind::kTextLeft, "Harrowmere directory:", ui::kShaded, 20, 30, 138, 10},
    {kFieldHarDir, Kind::kEdit, "c:\\vandr", ui::kPlain, 14, 38, 162, 12},
    {-1, Kind::kTextLeft, "Quarn *.QRD directory:", ui::kShaded, 18, 54, 138, 10},
    {kFieldQrdDir, Kind::kEdit, "c:\\vandr\\data", ui::kPlain, 14, 62, 162, 12},
    {-1, Kind::kTextLeft, "Target directory for Sir Morvek program files:", ui::kShaded, 18, 78,
     154, 10},
    {kFieldMorDir, Kind::kEdit, "c:\\vandr\\morvek", ui::kPlain, 14, 86, 162, 12},
    {-1, Kind::kTextLeft, "Destination directory for QRD backup files:", ui::kShaded, 19, 103, 154,
     10},
    {kFieldBuDir, Kind::kEdit, "c:\\vandr\\data\\qrdbu", ui::kPlain, 15, 110, 162, 12},
    {-1, Kind::kSeparator, "", ui::kPlain, 10, 136, 172, 1},
    {kIdProceed, Kind::kPictureButton, "Install", ui::kDefault, 36, 144, 37, 25},
    {kIdAbort, Kind::kPictureButton, "Abort", ui::kPlain, 118, 144, 37, 25},
};

// A floppy disk with an arrow into a box.
void PaintInstall(QPainter& p, const QRect& r) {
  p.setRenderHint(QPainter::Antialiasing);
  // The picture is drawn on a grid of 32 units, scaled by the width alone, so r is taken to be
  // square. At a width of 64, s is 2 and the disk's edges at 3 and 21 fall 6 and 42 pixels from
  // the left.
  qreal s = r.width() / 32.0;
  // Moved before scaling, so that the corner of r counts in unscaled pixels.
  p.translate(r.topLeft());
  p.scale(s, s);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(40, 70, 160));
  p.drawRect(QRectF(3, 3, 18, 18));
  p.setBrush(QColor(220, 220, 220));
  p.drawRect(QRectF(7, 3, 10, 6));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6, 13, 12, 8));
  p.setBrush(QColor(190, 140, 60));
  // Painted after the disk, so the box covers its lower right corner.
  p.drawRect(QRectF(14, 20, 16, 10));
  QPainterPath arrow;
  // The shaft runs from 22 to 26 across and the head widens to 19 and 29. The tip at y = 22
  // reaches two units into the box, whose top is at 20, so the arrow is drawn last.
  arrow.moveTo(22, 8);
  arrow.lineTo(22, 16);
  arrow.lineTo(19, 16);
  arrow.lineTo(24, 22);
  arrow.lineTo(29, 16);
  arrow.lineTo(26, 16);
  arrow.lineTo(26, 8);
  arrow.closeSubpath();
  p.setBrush(QColor(30, 150, 40));
  p.drawPath(arrow);
}

}  // namespace

// The welcome window converts the position 60, 60 from dialog units to pixels itself when it is
// made.
const ui::Template kWelcome{"WELCOME", "Welcome to Sir Morvek Install!", 60, 60, 255, 134,
                            kWelcomeControls};
const ui::Template kDirectories{"DIRECTORIES", "Directory Targets", 100, 100, 192, 177,
                                kDirectoriesControls};

// Must run before the welcome window is constructed, because its constructor looks the icon up
// under this same name.
void RegisterInstallIcon() { ui::RegisterIcon("INSTALL", PaintInstall); }

}  // namespace install

// "MORVEK": the main window's client, 210 x 112 dialog units at 40, 60.
#include "morvek/resources/resources.h"

namespace morvek {

namespace {

using ui::Kind;

// Sets up the window as it looks before the first update: the clock, event time and status rows
// carry starting texts that are replaced through their ids. The current time's caption has an id
// as well, while the other two captions have -1 and stay fixed. The status text alone has kFit and
// a height of 18, against 10 for the rows above.
constexpr ui::Control kMorvekControls[] = {
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 8, 10, 194, 68},
    {kClockId, Kind::kTextRight, "00:00:00", ui::kShaded, 74, 18, 124, 10},
    {kEventId, Kind::kTextRight, "00:00:00", ui::kShaded, 74, 34, 124, 10},
    {kStatusId, Kind::kTextRight, "retrieving configuration...", ui::kShaded | ui::kFit, 74, 50,
     124, 18},
    {kIdTimeLabel, Kind::kTextLeft, "Current time:", ui::kPlain, 14, 18, 54, 10},
    {-1, Kind::kTextLeft, "System event at:", ui::kPlain, 14, 34, 60, 10},
    {-1, Kind::kTextLeft, "Current status:", ui::kPlain, 14, 50, 60, 10},
    {-1, Kind::kSunkenFrame, "", ui::kShaded, 8, 89, 194, 24},
    {kIdPicture, Kind::kIcon, "MORVEK2", ui::kPlain, 10, 91, 18, 20},
    {-1, Kind::kTextRight, "Nightly upkeep for the Vandrel BBS", ui::kShaded, 42, 91, 158, 10},
    {-1, Kind::kRaisedFrame, "", ui::kShaded, 5, 7, 200, 74},
    {-1, Kind::kRaisedFrame, "", ui::kShaded, 5, 86, 200, 30},
    {2000, Kind::kSunkenFrame, "", ui::kShaded, 12, 70, 6, 4},
    {2100, Kind::kSunkenFrame, "", ui::kShaded, 192, 70, 6, 4},
};

}  // namespace

// The small frames 2000 and 2100 mirror each other, each 4 units from its side of the large sunken
// frame, which spans x 8 to 202.
const ui::Template kMorvekTemplate{"MORVEK", "Lord Morvek, the Velmoran", 40, 60, 210, 112,
                                   kMorvekControls};

}  // namespace morvek

#pragma once
// The quest's path: random targets for the server window's icon and the steps of the
// program's icon towards them. 16-bit positions; the targets come from the C library's
// generator (std::rand), which the quest seeds with the calendar time.
#include <cstdint>
#include <optional>

namespace morvek {

struct QuestPoint {
  int16_t x = 0, y = 0;
  bool operator==(const QuestPoint&) const = default;
};

// Where the quest stands: the centre of the program's icon, the centre of the target
// icon, and the truncated distance between them (0 at the start of a quest).
struct QuestState {
  QuestPoint icon;
  QuestPoint target;
  int16_t distance = 0;
};

constexpr int kQuestStepMs = 40;
constexpr int kQuestIconSize = 32;
constexpr int kQuestIconHalf = 16;
constexpr int kQuestMinEdge = 100;    // targets at least this far from the top and left
constexpr int kQuestMinDistance = 52; // and at least this far from the icon
// The smallest screen on which the target rule can always be met (100 from the edges, 42
// from the far edges, 52 away from the icon): on a smaller one the quest does not start.
constexpr int kQuestMinScreen = 250;

// A top-left corner tx = r1 * (sw - 42) / 32768, ty = r2 * (sh - 42) / 32768 from two
// successive values 0-32767 of the generator, drawn again until both are 100 or more.
// sw and sh must be at least kQuestMinScreen.
QuestPoint DrawQuestTarget(int16_t sw, int16_t sh);

// Euclidean distance, truncated.
int16_t QuestDistance(QuestPoint a, QuestPoint b);

// One step: while the target is too close to the edges or to the icon, a new one is drawn;
// then the distance is taken and the icon moves 2 pixels along the axis with the larger
// gap and 1 along the other, towards the target (a coordinate above the target's
// decreases, any other increases). Returns the top-left corner of a newly drawn target
// (where the server window goes; s.target then holds its centre), or nothing.
std::optional<QuestPoint> QuestStep(QuestState& s, int16_t sw, int16_t sh);

}  // namespace morvek

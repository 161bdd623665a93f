/*
 * Computes the quest's positions without touching a window. QuestStep works on a state that the
 * caller keeps between calls, drawing targets until one is acceptable and then moving the icon;
 * the only other state is the sequence of std::rand.
 */
#include "morvek/shell/quest_path.h"

#include <cmath>
#include <cstdlib>

namespace morvek {

namespace {

int16_t I16(long v) { return static_cast<int16_t>(v); }

// A value 0-32767, as the generator of a 16-bit C library gives them.
int32_t Rand15() { return static_cast<int32_t>(std::rand() % 32768); }

// There is no stop at the target: an equal coordinate goes up, so on an axis already lined up the
// icon swings by a pixel.
int16_t Toward(int16_t from, int16_t to, int by) {
  return I16(from > to ? from - by : from + by);
}

}  // namespace

QuestPoint DrawQuestTarget(int16_t sw, int16_t sh) {
  QuestPoint t;
  do {
    int32_t r1 = Rand15();
    int32_t r2 = Rand15();
    // With sw = 1024 and r1 = 16384 this is 16384 * 982 / 32768 = 491. The product stays within 32
    // bits for every 16-bit screen size.
    t.x = I16(r1 * (sw - 42) / 32768);
    t.y = I16(r2 * (sh - 42) / 32768);
  } while (t.x < kQuestMinEdge || t.y < kQuestMinEdge);
  return t;
}

int16_t QuestDistance(QuestPoint a, QuestPoint b) {
  int32_t dx = a.x - b.x;
  int32_t dy = a.y - b.y;
  return I16(static_cast<long>(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
}

std::optional<QuestPoint> QuestStep(QuestState& s, int16_t sw, int16_t sh) {
  std::optional<QuestPoint> drawn;
  while (s.target.x < kQuestMinEdge || s.target.y < kQuestMinEdge ||
         s.distance < kQuestMinDistance) {
    s.target = DrawQuestTarget(sw, sh);
    s.distance = QuestDistance(s.icon, s.target);
    drawn = s.target;
  }
  if (drawn) {
    s.target.x = I16(s.target.x + kQuestIconHalf);
    s.target.y = I16(s.target.y + kQuestIconHalf);
  }
  // Measured again because the loop used the drawn corner and the target is now its centre. From
  // an icon at 56, 56 a corner at 100, 100 is 62 away, its centre 84. The next call tests this
  // value.
  s.distance = QuestDistance(s.icon, s.target);
  if (std::abs(s.icon.x - s.target.x) > std::abs(s.icon.y - s.target.y)) {
    s.icon.x = Toward(s.icon.x, s.target.x, 2);
    s.icon.y = Toward(s.icon.y, s.target.y, 1);
  } else {
    s.icon.y = Toward(s.icon.y, s.target.y, 2);
    s.icon.x = Toward(s.icon.x, s.target.x, 1);
  }
  return drawn;
}

}  // namespace morvek

#pragma once
// The direction table of the fall: how each of the ten directions moves TMorvek's offsets
// inside its frame at one step, and the size it gives TMorvek. 16-bit arithmetic, division
// toward zero, as the rest of the window code.
#include <cstdint>

namespace morvek {

struct FallOffsets {
  int16_t ox = 0, oy = 0;
};

struct FallSize {
  int16_t width = 0, height = 0;
};

// One step of direction 1-10 (1 from top, 2 bottom, 3 right, 4 left, 5 top right, 6 top
// left, 7 bottom right, 8 bottom left, 9 into centre, 10 out of centre) for a frame of
// W x H (its window rectangle, 45 pixels off the height): steps of W / 50 and H / 50,
// wrapping back to 0, 0 (or to the far side) where the table says. Updates o and returns
// the size of TMorvek: W x H in directions 1-8, shrinking in 9, growing in 10. Another
// direction leaves o alone and gives W x H.
FallSize FallStep(int direction, int16_t W, int16_t H, FallOffsets& o);

// The height taken off the frame's window rectangle before W and H are taken.
constexpr int kFallHeightOff = 45;
constexpr int kFallStepMs = 100;
constexpr int kFallDivisor = 50;

}  // namespace morvek

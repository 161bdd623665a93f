/*
 * Advances the two offsets by one step and derives the client's size from them; the caller keeps
 * the offsets between calls. Sums are narrowed to 16 bits before they are compared or stored.
 */
#include "morvek/shell/fall_table.h"

namespace morvek {

namespace {

int16_t I16(int v) { return static_cast<int16_t>(v); }

}  // namespace

FallSize FallStep(int direction, int16_t W, int16_t H, FallOffsets& o) {
  const int16_t sx = I16(W / kFallDivisor);
  const int16_t sy = I16(H / kFallDivisor);
  const int16_t half_w = I16(W / 2);
  const int16_t half_h = I16(H / 2);
  int16_t& ox = o.ox;
  int16_t& oy = o.oy;
  auto wrap = [&o] { o = FallOffsets{}; };
  switch (direction) {
    case 1:
      ox = 0;
      oy = I16(oy + sy) > H ? int16_t{0} : I16(oy + sy);
      break;
    case 2:
      ox = 0;
      // From 0 the offset jumps to H and then counts down: with H 400 it runs 400, 392, down to 0.
      oy = oy < sy ? H : I16(oy - sy);
      break;
    case 3:
      ox = ox < sx ? W : I16(ox - sx);
      oy = 0;
      break;
    case 4:
      ox = I16(ox + sx) > W ? int16_t{0} : I16(ox + sx);
      oy = 0;
      break;
    case 5:
      ox = I16(ox - sx);
      oy = I16(oy + sy);
      if (I16(ox + W) < 0 || oy > H) wrap();
      break;
    case 6:
      ox = I16(ox + sx);
      oy = I16(oy + sy);
      if (ox > W || oy > H) wrap();
      break;
    case 7:
      ox = I16(ox - sx);
      oy = I16(oy - sy);
      // Both axes must have left the frame before the restart, unlike directions 5 and 6, where
      // one is enough.
      if (I16(ox + W) < 0 && I16(oy + H) < 0) wrap();
      break;
    case 8:
      ox = I16(ox + sx);
      oy = I16(oy - sy);
      if (ox > W && I16(oy + H) < 0) wrap();
      break;
    case 9:
      ox = I16(ox + sx) > half_w ? int16_t{0} : I16(ox + sx);
      oy = I16(oy + sy) > half_h ? int16_t{0} : I16(oy + sy);
      // If either axis restarts, both do, which keeps the shrinking client centred.
      if (ox == 0) oy = 0;
      if (oy == 0) ox = 0;
      return {I16(W - 2 * ox), I16(H - 2 * oy)};
    case 10:
      // With 500 x 400, offsets 250, 200 give size 0 x 0 and the next step, 240, 192, gives 20 x
      // 16. A negative ox starts the growth again.
      ox = ox < 0 ? half_w : I16(ox - sx);
      oy = I16(oy + H - sy) < 0 ? half_h : I16(oy - sy);
      if (ox == half_w) oy = half_h;
      return {I16(2 * (half_w - ox)), I16(2 * (half_h - oy))};
    default: break;
  }
  return {W, H};
}

}  // namespace morvek

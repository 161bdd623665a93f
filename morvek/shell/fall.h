#pragma once
// The fall: TMorvek slides or shrinks inside its frame by the direction table, one step
// every 100 ms, until a right-button press on the window or until the scheduler stops it.
#include <QPoint>

#include "morvek/shell/animator.h"
#include "morvek/shell/fall_table.h"

namespace morvek {

class Frame;

class FallAnimation : public Animation {
 public:
  // Direction 1-10. The client starts at its normal place, offsets 0, 0.
  FallAnimation(Frame& frame, int direction);

  int PeriodMs() const override { return kFallStepMs; }
  // The frame's window rectangle less 45 pixels of height gives W x H; the offsets move
  // by the table and TMorvek is moved there with the table's size, and repainted.
  void Step() override;
  // fooling_flag and fall_direction 0, the window put back where LastPos says.
  void EndByPress() override;
  // The window put back and shown normally; fall_direction stays for the resumed fall.
  void EndByOthers() override;
  void GiveWay() override;

  int Direction() const { return direction_; }
  FallOffsets Offsets() const { return offsets_; }
  // TMorvek's place in the frame at offsets 0, 0.
  QPoint Origin() const { return origin_; }

 private:
  Frame& frame_;
  int direction_;
  FallOffsets offsets_;
  QPoint origin_;
};

}  // namespace morvek

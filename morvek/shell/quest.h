#pragma once
// The quest: the minimized program wanders across the desktop towards the server window's
// icon, which jumps to a new random place whenever it is nearly reached. The minimized
// program is shown as a frameless 32 x 32 window with its icon; that window is what moves.
#include <QWidget>
#include <memory>
#include <string_view>

#include "morvek/shell/animator.h"
#include "morvek/shell/quest_path.h"

namespace morvek {

class Frame;

// The server program's main window, looked for on the desktop.
inline constexpr std::string_view kServerWindowTitle = "Quarn 0.95.02";

// The minimized program: its icon MORVEK1 in a frameless top-level window.
class QuestIcon : public QWidget {
 public:
  QuestIcon();

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// The icon window goes with deleteLater: the quest ends inside the right-button press
// that Qt is still delivering to that very window.
struct DeleteLater {
  void operator()(QObject* object) const { object->deleteLater(); }
};

class QuestAnimation : public Animation {
 public:
  // The set-up: the frame minimized, the icon at 40, 40 (centre 56, 56), the generator
  // seeded with the calendar time, a first target drawn and the server window put there.
  // fooling_flag becomes 1. The screen must be at least kQuestMinScreen both ways.
  explicit QuestAnimation(Frame& frame);
  ~QuestAnimation() override;

  int PeriodMs() const override { return kQuestStepMs; }
  void Step() override;
  // fooling_flag and fall_direction 0; the frame centred at 377 x 246 and minimized; the
  // server window to 15, sh - 75 at 60 x sh - 10 and minimized; the icons arranged.
  void EndByPress() override;
  // The frame stays minimized; the icon window goes.
  void EndByOthers() override;
  // The frame shown normally again for the animation that takes over.
  void GiveWay() override;
  const QWidget* OwnWindow() const override { return icon_.get(); }

  // A quest command while the quest runs: the distance starts from 0 again.
  void Restart() { state_.distance = 0; }
  const QuestState& State() const { return state_; }
  const QWidget& Icon() const { return *icon_; }

 private:
  void MoveServer(QuestPoint top_left, int width, int height);
  void PlaceIcon();

  Frame& frame_;
  std::unique_ptr<QuestIcon, DeleteLater> icon_;
  QuestState state_;
  int16_t sw_, sh_;
};

}  // namespace morvek

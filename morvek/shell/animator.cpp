#include "morvek/shell/animator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "morvek/host/run_control.h"
#include "morvek/settings/settings.h"
#include "morvek/shell/fall.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/quest.h"
#include "morvek/shell/tmorvek.h"
#include "morvek/shell/window_position.h"
#include "platform/clock.h"
#include "ui/window_rect.h"

namespace morvek {

namespace {

// While stopped, the animator looks again this often.
constexpr int kStoppedPollMs = 100;

}  // namespace

// The window is the QObject parent, so it deletes the animator, and Find looks it up by the object
// name set here.
Animator::Animator(TMorvek& w) : QObject(&w), w_(w) {
  setObjectName("animator");
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  qApp->installEventFilter(this);
}

Animator::~Animator() {
  // qApp is null once the application object is gone.
  if (qApp) qApp->removeEventFilter(this);
}

Animator& Animator::Of(TMorvek& w) {
  if (Animator* a = Find(w)) return *a;
  return *new Animator(w);
}

Animator* Animator::Find(TMorvek& w) {
  return w.findChild<Animator*>("animator", Qt::FindDirectChildrenOnly);
}

void Animator::Fall(int direction) {
  uint32_t t0 = platform::TickCount();
  run_state.fall_direction = static_cast<int16_t>(direction);
  Frame& frame = w_.GetFrame();
  if (run_state.fooling_flag == 0) {
    WriteSetting(section::POSITION, key::LastPos, FormatRect(ui::GetWindowRect(&frame)));
    run_state.fooling_flag = 1;
  }
  if (current_) current_->GiveWay();
  Start(std::make_unique<FallAnimation>(frame, direction), AnimationKind::kFall, t0);
}

void Animator::Quest() {
  uint32_t t0 = platform::TickCount();
  if (kind_ == AnimationKind::kQuest && !stopped_) {
    static_cast<QuestAnimation*>(current_.get())->Restart();
    return;
  }
  Frame& frame = w_.GetFrame();
  QSize screen = ui::ScreenSize(&frame);
  if (screen.width() < kQuestMinScreen || screen.height() < kQuestMinScreen) return;
  if (current_) current_->GiveWay();
  current_.reset();
  Start(std::make_unique<QuestAnimation>(frame), AnimationKind::kQuest, t0);
}

void Animator::Start(std::unique_ptr<Animation> animation, AnimationKind kind, uint32_t t0) {
  current_ = std::move(animation);
  kind_ = kind;
  t0_ = t0;
  stopped_ = false;
  ScheduleNext();
}

void Animator::Drop() {
  timer_.stop();
  current_.reset();
  kind_ = AnimationKind::kNone;
  stopped_ = false;
}

void Animator::Poll() {
  if (!current_) return;
  if (w_.GetFrame().Destroyed()) {
    Drop();
    return;
  }
  uint32_t now = platform::TickCount();
  if (run_state.fooling_flag == 0) {
    if (!stopped_) {
      stopped_ = true;
      stopped_at_ = now;
    } else if (now - stopped_at_ >= static_cast<uint32_t>(kStopGraceMs)) {
      current_->EndByOthers();
      Drop();
      return;
    }
    ScheduleNext();
    return;
  }
  // If the flag was set again within the grace time, the animation goes on with t0_ unchanged, so
  // an overdue step follows at once.
  stopped_ = false;
  if (now - t0_ > static_cast<uint32_t>(current_->PeriodMs())) {
    current_->Step();
    t0_ = now;
  }
  ScheduleNext();
}

void Animator::WindowRestored() {
  if (!current_ || run_state.fooling_flag != 0) return;
  current_->EndByOthers();
  Drop();
}

void Animator::ScheduleNext() {
  if (!current_) return;
  int wait = kStoppedPollMs;
  if (!stopped_) {
    auto passed = static_cast<int>(platform::TickCount() - t0_);
    // One past the period, because Poll steps only when strictly more has passed: period 50 with
    // 20 gone waits 31 ms, and an overdue step waits 1.
    wait = std::clamp(current_->PeriodMs() + 1 - passed, 1, current_->PeriodMs() + 1);
  }
  timer_.start(wait);
}

bool Animator::eventFilter(QObject* watched, QEvent* event) {
  if (!current_ || stopped_ || event->type() != QEvent::MouseButtonPress) return false;
  if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  const QWidget* window = widget->window();
  if (window != &w_.GetFrame() && window != current_->OwnWindow()) return false;
  current_->EndByPress();
  Drop();
  return true;
}

}  // namespace morvek

#pragma once
// The animations of the Special menu as they run: at most one moves the main window at a
// time. The animator of a TMorvek drives the running one from the message loop (a timer
// looks at the platform clock; nothing blocks), ends it on a right-button press on the
// program's window, and notices when someone else (the scheduler) cleared fooling_flag.
//
// A new animation while one runs takes over from it: the old one stops moving the window
// without its ending, a fall does not save LastPos again (fooling_flag is already 1), and
// one ending, the last animation's, puts the window back.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>

class QWidget;

namespace morvek {

class TMorvek;

// One animation: its step and its endings; the animator calls them.
class Animation {
 public:
  virtual ~Animation() = default;
  virtual int PeriodMs() const = 0;
  // One step of the animation (its period has passed).
  virtual void Step() = 0;
  // A right-button press on the program's window: the animation's own end.
  virtual void EndByPress() = 0;
  // Someone else cleared fooling_flag and the window is being put back.
  virtual void EndByOthers() = 0;
  // Another animation takes over: stop moving the window, no ending.
  virtual void GiveWay() = 0;
  // A top-level window of the animation's own on which a right-button press ends it too
  // (the frame always counts).
  virtual const QWidget* OwnWindow() const { return nullptr; }
};

enum class AnimationKind { kNone, kFall, kQuest };

class Animator : public QObject {
 public:
  explicit Animator(TMorvek& w);
  ~Animator() override;

  // The window's animator, made on first use; Find gives nullptr before that.
  static Animator& Of(TMorvek& w);
  static Animator* Find(TMorvek& w);

  // Fall direction 1-10 (commands 1116-1125 and the end of a maintenance run).
  void Fall(int direction);
  // The quest (command 1114).
  void Quest();

  AnimationKind Running() const { return kind_; }
  Animation* Current() { return current_.get(); }
  // fooling_flag was cleared by someone else: the animation stands still until the window
  // is put back (Host::RestorePosition), or at the latest kStopGraceMs later.
  bool Stopped() const { return stopped_; }

  // One look at the flags and the clock, stepping when the period has passed. The timer
  // calls it; tests call it after moving a fake clock.
  void Poll();
  // Host::RestorePosition put the window back: an animation stopped by others ends now.
  void WindowRestored();

  static constexpr int kStopGraceMs = 2500;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Start(std::unique_ptr<Animation> animation, AnimationKind kind, uint32_t t0);
  void Drop();
  void ScheduleNext();

  TMorvek& w_;
  std::unique_ptr<Animation> current_;
  AnimationKind kind_ = AnimationKind::kNone;
  uint32_t t0_ = 0;
  bool stopped_ = false;
  uint32_t stopped_at_ = 0;
  QTimer timer_;
};

}  // namespace morvek

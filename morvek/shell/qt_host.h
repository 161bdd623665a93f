#pragma once
// The host interface on the Qt main window: texts into TMorvek's controls, boxes owned by
// the frame, the message pump, the wait cursor and the end of the program.
#include <QElapsedTimer>
#include <optional>

#include "morvek/host/host.h"

namespace morvek {

class TMorvek;

class QtHost : public Shell {
 public:
  explicit QtHost(TMorvek& window);

  void SetItemText(int id, std::string_view text) override;
  BoxAnswer MessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                       BoxButtons buttons) override;
  // Runs QCoreApplication::processEvents, at most every kPumpPeriodMs.
  void PumpMessages() override;
  void PumpFor(int ms) override;
  void SetWaitCursor(bool on) override;
  void PostQuit(ExitStatus status) override;
  void DestroyFrame() override;
  void ShowFrame(int show_command) override;
  void RestorePosition() override;
  void Fall(int direction) override;
  void Post(std::function<void()> work) override;
  // Starts the viewer and takes the desktop's answer from the loop, when it comes: the
  // window goes on meanwhile.
  void ViewFile(std::string_view path, platform::ViewerFor kind) override;
  // The file in a read-only window of the program's own, owned by the frame.
  bool ShowPlainText(std::string_view host_path) override;
  bool OfferBrakeRelease(std::string_view why) override;
  // How long the desktop's handler has to say whether it found a program (tests make it
  // long, so that a loaded machine cannot turn their slow fake handler into a started one).
  void SetViewerWait(int ms) { viewer_wait_ms_ = ms; }

  // The program's loop ends (the frame is gone): with the status of PostQuit, else 0.
  // Without a running program loop (tests) the status is only recorded.
  void EndLoop();
  // Set by TMorvekApp around its loop.
  static void SetLoopRunning(bool running);
  // The status the loop ended with, once it has.
  std::optional<int> EndedWith() const { return exit_status_; }

  // Sees every text written through the host (tests follow a run's progress with it).
  void SetTextObserver(std::function<void(int id, std::string_view text)> observer) {
    text_observer_ = std::move(observer);
  }

  static constexpr int kPumpPeriodMs = 5;

 private:
  TMorvek& window_;
  QElapsedTimer last_pump_;
  bool wait_cursor_ = false;
  std::optional<int> exit_status_;
  std::optional<int> quit_status_;
  std::function<void(int, std::string_view)> text_observer_;
  int viewer_wait_ms_ = platform::kViewerWaitMs;
};

}  // namespace morvek

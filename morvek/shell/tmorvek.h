#pragma once
// TMorvek: the main window's client, made from the "MORVEK" template. It receives the
// menu commands, the one-second timer and the close requests, and its controls 150-152
// carry the clock, the event time and the status line. Its QtHost is what the runs and
// the scheduler see of the window.
#include <QTimer>
#include <memory>

#include "morvek/shell/qt_host.h"
#include "ui/template_widget.h"

namespace morvek {

class Frame;

class TMorvek : public ui::TemplateWidget {
 public:
  TMorvek();
  ~TMorvek() override;

  void SetFrame(Frame* frame) { frame_ = frame; }
  Frame& GetFrame() { return *frame_; }
  QtHost& Host() { return *host_; }

  // The set-up steps, in order: the start of day (event time in 151), the data-directory
  // check, the one-second timer, the show state for the first tick (RunMinimized unless
  // run-once), and the frame's place from LastPos.
  void SetupWindow();
  // Saves LastPos and WasMinimized, closes the help file and destroys the frame.
  void CloseMainWindow();

  // A menu command, or 2 for the cancel key.
  void Command(int id);
  // The window system's close request (system menu, task list, the close button).
  void CloseRequest();
  // A second start of the program: the window comes to the centre at 377 x 246, visible
  // and in its normal state.
  void SecondStart();
  // The one-second tick (the timer calls it; tests may call it directly).
  void Tick();

  QTimer& Timer() { return timer_; }
  // Called by Frame::Destroy: the timer stops and the program's loop ends.
  void FrameDestroyed();

 private:
  Frame* frame_ = nullptr;
  std::unique_ptr<QtHost> host_;
  QTimer timer_;
};

}  // namespace morvek

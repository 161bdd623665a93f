#pragma once
// The installer's main window WELCOME and its procedure: checks for the install archive
// when it is made, runs the directories dialog and the installation on Proceed, and asks
// the program to end (the quit message) on Abort, Close and after Proceed.
#include <functional>

#include "install/inst_proc.h"
#include "ui/template_widget.h"

namespace install {

// How an installer run ended, for the exit status.
enum class Outcome { kNone, kComplete, kIncomplete };

class WelcomeWindow : public ui::TemplateWidget, public InstallWindow {
 public:
  // on_quit: posts the quit message (the program's loop ends). Shows the archive box when
  // morvek.z is not in the current directory; the window stays.
  explicit WelcomeWindow(std::function<void()> on_quit);

  bool archive_found() const { return archive_found_; }
  Outcome outcome() const { return outcome_; }

  // InstallWindow
  void SetLine(int id, std::string_view text) override;
  void Repaint() override;
  void WaitCursor() override;
  void RestoreCursor() override;
  void Box(std::string_view text, std::string_view caption, StopIcon icon) override;
  uint16_t Handle() const override { return 1; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Enter presses the focused button, else the default one (Proceed), as in a dialog.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Command(int id);
  void Proceed();
  void PostQuit();
  bool ArchivePresent() const;

  std::function<void()> on_quit_;
  bool archive_found_ = false;
  bool quit_posted_ = false;
  bool busy_ = false;
  int cursors_ = 0;
  Outcome outcome_ = Outcome::kNone;
};

}  // namespace install

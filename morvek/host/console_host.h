#pragma once
// The host of --headless: status texts and message boxes go to a stream (standard error),
// every box gets its safe default (OK; No to a question; Cancel to Retry/Cancel), and
// SIGTERM/SIGINT act as Exit: while busy they set halt_flag and exit_flag, so the run
// stops at its next check point; while idle they end the program.
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>

#include "morvek/host/host.h"

namespace morvek {

class ConsoleHost : public Host {
 public:
  explicit ConsoleHost(std::ostream& out);

  void SetItemText(int id, std::string_view text) override;
  BoxAnswer MessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                       BoxButtons buttons) override;
  void PumpMessages() override;
  void PumpFor(int ms) override;
  void SetWaitCursor(bool) override {}
  void PostQuit(ExitStatus status) override;
  void DestroyFrame() override;
  void ShowFrame(int) override {}
  void RestorePosition() override {}
  void Fall(int) override {}
  void Post(std::function<void()> work) override;
  // Runs posted work until none is left or the program ended; the headless loop calls it
  // after each tick.
  void RunPosted();

  // Installs the SIGTERM/SIGINT handlers (and ignores SIGHUP).
  static void InstallSignalHandlers();
  // True once a signal arrived (also when it was turned into halt/exit flags).
  static bool SignalSeen();

  bool ended() const { return ended_; }
  ExitStatus exit_status() const { return exit_status_; }

 private:
  std::ostream& out_;
  std::string last_status_;
  std::deque<std::function<void()>> posted_;
  bool ended_ = false;
  ExitStatus exit_status_ = ExitStatus::Done;
};

}  // namespace morvek

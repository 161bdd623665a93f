#pragma once
// The host of --headless: its lines go to a stream (standard error), every box gets its
// safe default (OK; No to a question; Cancel to Retry/Cancel), and
// SIGTERM/SIGINT act as Exit: while busy they set halt_flag and exit_flag, so the run
// stops at its next check point; while idle they end the program. When standard error is
// the journal every line begins with its priority ("<3>" a Stop box ... "<6>" progress).
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>

#include "morvek/host/host.h"

namespace morvek {

// What reaches the stream. Every: each status text, each note, each box, one line each.
// Quiet: notes and boxes; of the status texts only a progress line while a run is busy,
// at most one per kProgressMs. Quiet on a terminal: the progress is one line redrawn in
// place (carriage returns only there).
enum class ConsoleOutput { kEvery, kQuiet, kQuietTerminal };

class ConsoleHost : public Shell {
 public:
  static constexpr uint32_t kProgressMs = 10000;

  // journal: out is the journal's stream, so every line begins with its priority.
  explicit ConsoleHost(std::ostream& out, ConsoleOutput output = ConsoleOutput::kEvery,
                       bool journal = false);

  void SetItemText(int id, std::string_view text) override;
  void Note(std::string_view text,
            platform::Priority priority = platform::Priority::kNotice) override;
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
  // No window to show a file in: one line naming it instead.
  void ViewFile(std::string_view path, platform::ViewerFor kind) override;
  // Runs posted work until none is left or the program ended; the headless loop calls it
  // after each tick.
  void RunPosted();
  bool HasPosted() const { return !posted_.empty(); }

  // Installs the SIGTERM/SIGINT handlers (and ignores SIGHUP).
  static void InstallSignalHandlers();
  // True once a signal arrived (also when it was turned into halt/exit flags); the first
  // time it is asked after one, the service manager hears STOPPING=1.
  static bool SignalSeen();

  bool ended() const { return ended_; }
  ExitStatus exit_status() const { return exit_status_; }

 private:
  // One finished line; on a terminal it replaces the progress line first. On the
  // journal's stream it begins with its priority.
  void WriteLine(std::string_view line, platform::Priority priority);

  std::ostream& out_;
  ConsoleOutput output_;
  bool journal_;
  std::string last_status_;
  uint32_t last_line_tick_ = 0;
  uint32_t last_redraw_tick_ = 0;
  bool progress_shown_ = false;  // a redrawn progress line stands on the terminal
  std::deque<std::function<void()>> posted_;
  bool ended_ = false;
  ExitStatus exit_status_ = ExitStatus::kDone;
};

}  // namespace morvek

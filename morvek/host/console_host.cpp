#include "morvek/host/console_host.h"

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "morvek/host/host_texts.h"
#include "morvek/host/run_control.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/service_notify.h"
#include "platform/stop_request.h"

namespace morvek {

namespace {

constexpr uint32_t kRedrawMs = 200;
constexpr size_t kRedrawWidth = 70;

volatile std::sig_atomic_t g_signal = 0;

// While a run is busy the request goes straight into the run-control flags, so that the
// run stops at its very next check point even when it does not pump before it (a long
// DDE wait, then a check). One thread: the handler only interrupts it.
void OnSignal(int) {
  g_signal = 1;
  platform::RequestStop();  // a DDE wait ends within a second
  if (run_state.busy_flag) {
    run_state.halt_flag = 1;
    run_state.exit_flag = 1;
  }
}

std::string OneLine(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// A note's text without its layout: runs of white space as one space, none at the ends.
std::string Collapsed(std::string_view text) {
  std::string s;
  for (char c : text) {
    bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!space) s += c;
    else if (!s.empty() && s.back() != ' ') s += ' ';
  }
  if (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

ConsoleHost::ConsoleHost(std::ostream& out, ConsoleOutput output, bool journal)
    : out_(out), output_(output), journal_(journal), last_line_tick_(platform::TickCount()) {}

void ConsoleHost::WriteLine(std::string_view line, platform::Priority priority) {
  // One write per line: standard error is unbuffered.
  std::string written = progress_shown_ ? std::string(text::kRedrawRow) : std::string();
  if (journal_) written.append(platform::PriorityPrefix(priority));
  written.append(text::kConsolePrefix);
  written.append(line);
  written += '\n';
  out_ << written << std::flush;
  progress_shown_ = false;
  last_line_tick_ = platform::TickCount();
}

void ConsoleHost::InstallSignalHandlers() {
  platform::PrepareStop();
  platform::HandleStopSignals(OnSignal);
  signal(SIGHUP, SIG_IGN);
}

bool ConsoleHost::SignalSeen() {
  if (g_signal == 0) return false;
  static bool stopping_told = false;  // not from the handler: sd_notify is no signal-safe call
  if (!stopping_told) {
    stopping_told = true;
    platform::NotifyStopping();
  }
  return true;
}

void ConsoleHost::SetItemText(int id, std::string_view text) {
  if (id != kStatusId) return;
  std::string line = OneLine(text);
  if (line == last_status_) return;
  last_status_ = line;
  if (output_ == ConsoleOutput::kEvery) {
    WriteLine(line, platform::Priority::kInfo);
  } else if (run_state.busy_flag) {  // the idle texts are no progress
    if (output_ == ConsoleOutput::kQuietTerminal) {
      uint32_t now = platform::TickCount();
      if (progress_shown_ && now - last_redraw_tick_ < kRedrawMs) return;
      last_redraw_tick_ = now;
      // Cut to one row of a narrow terminal, so that the carriage return redraws all of it.
      out_ << std::string(text::kRedrawRow) + std::string(text::kConsolePrefix) +
                  line.substr(0, kRedrawWidth)
           << std::flush;
      progress_shown_ = true;
    } else if (platform::TickCount() - last_line_tick_ >= kProgressMs) {
      WriteLine(line, platform::Priority::kInfo);
    }
  }
}

void ConsoleHost::Note(std::string_view text, platform::Priority priority) {
  std::string line = Collapsed(text);
  if (!line.empty()) WriteLine(line, priority);
  // A status line that only repeats the note is not written again.
  last_status_ = OneLine(text);
}

BoxAnswer ConsoleHost::MessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                                  BoxButtons buttons) {
  const platform::Priority priority = icon == BoxIcon::kStop          ? platform::Priority::kError
                                      : icon == BoxIcon::kExclamation ? platform::Priority::kWarning
                                                                      : platform::Priority::kNotice;
  WriteLine(platform::Format(text::kBoxLine, OneLine(caption).c_str(), OneLine(text).c_str()),
            priority);
  switch (buttons) {
    case BoxButtons::kOk: return BoxAnswer::kOk;
    case BoxButtons::kYesNo: return BoxAnswer::kNo;
    case BoxButtons::kRetryCancel: return BoxAnswer::kCancel;
    case BoxButtons::kOkCancel: return BoxAnswer::kCancel;
  }
  return BoxAnswer::kOk;
}

void ConsoleHost::PumpMessages() {
  platform::FeedWatchdog();  // each step of a run pumps
  if (!SignalSeen()) return;
  if (run_state.busy_flag) {
    run_state.halt_flag = 1;
    run_state.exit_flag = 1;
  } else if (!ended_) {
    PostQuit(ExitStatus::kDone);  // idle: nothing to halt, end at once
  }
}

void ConsoleHost::PumpFor(int ms) {
  uint32_t start = platform::TickCount();
  while (static_cast<int>(platform::TickCount() - start) < ms) {
    PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ConsoleHost::PostQuit(ExitStatus status) {
  // The first quit ends the program; a later failure status still replaces a Done.
  if (ended_ && (exit_status_ != ExitStatus::kDone || status == ExitStatus::kDone)) return;
  ended_ = true;
  exit_status_ = status;
}

void ConsoleHost::ViewFile(std::string_view path, platform::ViewerFor) {
  WriteLine(platform::Format(text::kNotShownNoWindow, OneLine(path).c_str()),
            platform::Priority::kNotice);
}

void ConsoleHost::Post(std::function<void()> work) { posted_.push_back(std::move(work)); }

void ConsoleHost::RunPosted() {
  while (!posted_.empty() && !ended_) {
    auto work = std::move(posted_.front());
    posted_.pop_front();
    work();
  }
}

// The end of a completed run-once run.
void ConsoleHost::DestroyFrame() {
  if (ended_) return;
  ended_ = true;
  exit_status_ = ExitStatus::kDone;
}

}  // namespace morvek

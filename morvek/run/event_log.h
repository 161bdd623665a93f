#pragma once
// The event log: the newest run's account at the top of the file, earlier runs behind
// it, cut back to LOGGING LogFileSize kilobytes at each run. Written in text mode as on
// the old platform (every line feed stored as CR LF); the previous runs' log waits in
// BUDir\morvklog.bak while a run is under way.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morvek/host/host.h"

namespace morvek {

// The C ctime text of a calendar time (local time): 24 characters and a line feed.
std::string CtimeText(int64_t calendar_time);


class EventLog {
 public:
  EventLog() = default;
  ~EventLog() { Close(); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Start of the log: when LogEvent is on, moves the old log to morvklog.bak, creates
  // the log anew and writes the BEGIN line, then first_lines; shows "Cannot create or
  // open log file." and stays disabled when it cannot.
  void Start(Host& host, int64_t start_time, const std::vector<std::string>& first_lines = {});
  // The line a started log gives a LogFileName it refuses; empty when logging is off or
  // the name is taken.
  static std::string RefusedNameLine();
  void Line(std::string_view text);
  void Verbose(std::string_view text);
  // End of a completed run: END line, the carry-over of the previous runs up to the
  // allowance in pieces of 1024 characters, morvklog.bak deleted, and Notepad when
  // DisplayLog is on (Display::kAsSet; a backup's own entry shows nothing: Never).
  enum class Display { kAsSet, kNever };
  void End(Display display = Display::kAsSet);
  // End of a run that stopped early (halted, server unreachable or lost): the line that
  // says why, no END line, and the previous runs carried over as End carries them, so
  // that morvklog.bak never holds the only copy of them. Nothing is shown.
  void EndEarly(std::string_view why);
  // Closes the file, writing nothing more.
  void Close();

  bool enabled() const { return enabled_; }
  bool verbose() const { return verbose_; }

 private:
  // Writes text in text mode; returns the characters written as the old write counted
  // them (line feeds once), or -1.
  int64_t WriteText(std::string_view text);
  // The previous runs up to the allowance, in pieces of 1024 characters; then the file
  // is closed and morvklog.bak deleted.
  void CarryOverAndClose();

  Host* host_ = nullptr;  // of Start: shows the log at the end (DisplayLog)
  bool enabled_ = false;
  bool verbose_ = false;
  int fd_ = -1;
  int32_t allowance_ = 0;
  int64_t start_time_ = 0;
  std::string log_path_;
  std::string backup_path_;
};

}  // namespace morvek

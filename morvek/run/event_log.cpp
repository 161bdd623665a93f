/*
 * Keeps the newest run at the top of the log by writing a new file and then copying the earlier
 * runs in behind it. Start moves the old log to the backup path and opens an empty one, Line and
 * Verbose add to it through WriteText, and End or EndEarly finishes the entry and calls
 * CarryOverAndClose, which brings the old text back through TextReader up to the allowance. fd_
 * tells whether the file is open: while it is -1, WriteText writes nothing and End and EndEarly
 * return at once.
 */
#include "morvek/run/event_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "morvek/host/run_control.h"
#include "morvek/run/run_texts.h"
#include "morvek/run/run_settings.h"
#include "morvek/settings/log_name.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/path_join.h"
#include "platform/program_start.h"
#include "platform/share.h"

namespace morvek {

namespace {

constexpr size_t kCarryPiece = 1024;
constexpr char kBackupName[] = "morvklog.bak";

// Reads a file as the old text mode did: CR LF arrives as LF; a lone CR stays.
class TextReader {
 public:
  explicit TextReader(int fd) : fd_(fd) {}
  // Up to n characters; empty at the end of the file or on an error.
  std::string Read(size_t n) {
    std::string out;
    while (out.size() < n) {
      if (at_ == raw_.size() && !Fill()) break;
      char c = raw_[at_];
      if (c == '\r') {
        // Whether a CR belongs to a CR LF depends on the next byte, which may not be read yet.
        // Fill keeps the unread CR and moves it to raw_[0], so a pair split between two reads is
        // still joined.
        if (at_ + 1 == raw_.size() && !Fill()) {  // a CR at the very end stays
          out.push_back(c);
          ++at_;
          continue;
        }
        if (raw_[at_ + 1] == '\n') {
          out.push_back('\n');
          at_ += 2;
          continue;
        }
      }
      out.push_back(c);
      ++at_;
    }
    return out;
  }

 private:
  // Keeps the unread bytes and appends what the file holds next; false at its end.
  bool Fill() {
    raw_.erase(0, at_);
    at_ = 0;
    char buf[8192];
    for (;;) {
      ssize_t got = ::read(fd_, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      raw_.append(buf, static_cast<size_t>(got));
      return true;
    }
  }

  int fd_;
  std::string raw_;
  size_t at_ = 0;
};

// Appends the bytes of the file from to the file to; false when not all of them went.
bool AppendFile(const std::string& to, const std::string& from) {
  int in = platform::OpenShared(from, platform::Access::kRead, platform::Share::kDenyNone);
  if (in < 0) return false;
  int out = platform::OpenShared(to, platform::Access::kWrite, platform::Share::kDenyNone);
  bool ok = out >= 0 && ::lseek(out, 0, SEEK_END) >= 0;
  char buf[8192];
  while (ok) {
    ssize_t got = ::read(in, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Zero is the end of the file and a success, a negative count a read error. Bytes appended
      // before an error stay in the file.
      ok = got == 0;
      break;
    }
    ok = platform::WriteAll(out, buf, static_cast<size_t>(got));
  }
  if (out >= 0) platform::CloseFile(out);
  platform::CloseFile(in);
  return ok;
}

}  // namespace

// Fixed English names keep the text independent of the locale, and the day is padded to three
// columns: 4 January 1970, 05:06:07, gives "Sun Jan  4 05:06:07 1970" and the line feed.
std::string CtimeText(int64_t calendar_time) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm = platform::LocalTime(calendar_time);
  const char* day = (tm.tm_wday >= 0 && tm.tm_wday < 7) ? kDays[tm.tm_wday] : "???";
  const char* month = (tm.tm_mon >= 0 && tm.tm_mon < 12) ? kMonths[tm.tm_mon] : "???";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, month, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
  return buf;
}

void EventLog::Start(Host& host, int64_t start_time, const std::vector<std::string>& first_lines) {
  start_time_ = start_time;
  host_ = &host;
  if (!ReadSwitch(section::LOGGING, key::LogEvent)) return;
  enabled_ = true;
  std::string entries = ReadValue(section::LOGGING, key::LogEntries);
  verbose_ = !entries.empty() && (entries[0] == 'V' || entries[0] == 'v');
  // Kilobytes in 32 bits; a limit too large for them keeps everything.
  int64_t limit =
      int64_t{AtoL(ReadValue(section::LOGGING, key::LogFileSize))} * 1024;
  // 3000000 kilobytes are 3072000000 bytes, which would turn negative in 32 bits and carry nothing
  // over. A limit of zero or below does carry nothing over.
  if (limit > INT32_MAX) limit = INT32_MAX;
  if (limit < INT32_MIN) limit = INT32_MIN;
  allowance_ = static_cast<int32_t>(limit);

  std::string name = EventLogName();
  log_path_ = DirectoryFile(key::BUDir, name);
  backup_path_ = DirectoryFile(key::BUDir, kBackupName);
  if (log_path_.empty())
    host.Note(Format(text::kLogNoDirectory, DirectoryShown(key::BUDir).c_str()),
              platform::Priority::kWarning);
  // A run that never came to its end (killed, the power lost) left the earlier runs in
  // morvklog.bak alone: they go back behind its entry before the log moves there.
  if (!backup_path_.empty() && platform::PathExists(backup_path_)) {
    if (!platform::PathExists(log_path_))
      platform::RenameFile(backup_path_, log_path_);
    else if (!AppendFile(log_path_, backup_path_))
      platform::RenameFile(backup_path_, log_path_);  // the earlier runs rather than its entry
  }
  // The recovery above has to come first, because this deletes morvklog.bak to make way for the
  // log that is moved there next.
  platform::RemoveFile(backup_path_);
  platform::RenameFile(log_path_, backup_path_);
  fd_ = platform::OpenShared(log_path_, platform::Access::kReadWrite, platform::Share::kDenyNone,
                             platform::kCreate | platform::kTruncate);
  // The old log now waits in morvklog.bak. With no file at log_path_, the next Start that has
  // logging on renames it back.
  if (fd_ < 0) {
    host.MessageBox(text::kBoxNoLog, text::kCaptionLogError, BoxIcon::kStop, BoxButtons::kOk);
    enabled_ = false;
    // Verbose looks at verbose_ alone, so clearing enabled_ would not be enough.
    verbose_ = false;
    return;
  }
  Line(Format(text::kLogBegin, CtimeText(start_time_).c_str()));
  for (const std::string& line : first_lines) Line(line);
  if (run_state.fake_time) Line(text::kLogFakeTime);
  if (std::string refused = RefusedNameLine(); !refused.empty()) {
    host.ShowStatus(Format(text::kStatusLogNameRefused, kLogNameDefault));
    Line(refused);
  }
}

std::string EventLog::RefusedNameLine() {
  bool refused = false;
  EventLogName(&refused);
  if (!refused || !ReadSwitch(section::LOGGING, key::LogEvent)) return {};
  std::string setting = ReadValue(section::LOGGING, key::LogFileName);
  return Format(text::kLogNameRefused, setting.c_str(), kLogNameDefault);
}

// The count leaves out the added CRs: "a\nb" goes to disk as four bytes and returns 3. Text from
// TextReader has its CR LF already folded to LF, so carrying a log over does not double its CRs.
int64_t EventLog::WriteText(std::string_view text) {
  if (fd_ < 0) return -1;
  std::string raw;
  raw.reserve(text.size() + text.size() / 16 + 8);
  for (char c : text) {
    if (c == '\n') raw.push_back('\r');
    raw.push_back(c);
  }
  if (!platform::WriteAll(fd_, raw.data(), raw.size())) return -1;
  return static_cast<int64_t>(text.size());
}

void EventLog::Line(std::string_view text) {
  if (enabled_) WriteText(text);
}

void EventLog::Verbose(std::string_view text) {
  if (verbose_) WriteText(text);
}

void EventLog::End(Display display) {
  if (!enabled_ || fd_ < 0) return;
  // The END line carries the start time, the same text as in the BEGIN line, not the time at which
  // the run ended.
  std::string when = CtimeText(start_time_);
  Line(Format(text::kLogEnd, when.c_str(), text::kProgramTitle));
  CarryOverAndClose();

  if (display == Display::kAsSet && ReadSwitch(section::LOGGING, key::DisplayLog)) {
    const std::string path = DirectoryFile(key::BUDir, EventLogName());
    if (host_ && !path.empty()) host_->ViewFile(path, platform::ViewerFor::kText);
  }
}

void EventLog::EndEarly(std::string_view why) {
  if (!enabled_ || fd_ < 0) return;
  Line(why);
  CarryOverAndClose();
}

void EventLog::CarryOverAndClose() {
  off_t length = ::lseek(fd_, 0, SEEK_END);
  // This run's entry counts against the limit first, in bytes on disk. With a limit of 2048 and an
  // entry of 500, 1548 remain; a full piece leaves 524 and a second one -500, which ends the loop.
  // The last piece is written whole, so the limit can be passed by up to 1023 characters, besides
  // the added CRs.
  int64_t allowance = int64_t{allowance_} - (length > 0 ? length : 0);
  int old = platform::OpenShared(backup_path_, platform::Access::kRead, platform::Share::kDenyNone);
  if (old >= 0) {
    TextReader reader(old);
    while (allowance > 0) {
      std::string piece = reader.Read(kCarryPiece);
      if (piece.empty()) break;
      int64_t written = WriteText(piece);
      if (written < 0) break;
      allowance -= written;
    }
    platform::CloseFile(old);
  }
  Close();
  // Deleted last: a run killed during the copying still leaves morvklog.bak for the next Start to
  // recover.
  platform::RemoveFile(backup_path_);
}

// May be called again, since fd_ is -1 afterwards. Closing without End or EndEarly, as the
// destructor does, leaves morvklog.bak in place for the next Start.
void EventLog::Close() {
  if (fd_ >= 0) platform::CloseFile(fd_);
  fd_ = -1;
}

}  // namespace morvek

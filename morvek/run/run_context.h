#pragma once
// The state of one maintenance run and the helpers that every event uses: the status
// line, the message pump, the halt check, the conversation with the server and the
// event log.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dde/dde_client.h"
#include "morvek/host/host.h"
#include "morvek/host/run_control.h"
#include "morvek/report/account.h"
#include "morvek/run/base_file.h"
#include "morvek/run/event_log.h"
#include "morvek/run/rehearsal.h"
#include "morvek/run/server_time.h"

namespace morvek {

// A free slot of an id list.
constexpr uint32_t EMPTY_SLOT = 0x80000000u;
constexpr size_t kBatchSlots = 100;

// 100 ids in the order they were picked; free slots hold EMPTY_SLOT.
struct IdList {
  std::array<uint32_t, kBatchSlots> slot;
  size_t count = 0;  // slots filled so far

  IdList() { Clear(); }
  void Clear() {
    slot.fill(EMPTY_SLOT);
    count = 0;
  }
  bool full() const { return count == kBatchSlots; }
  void Add(uint32_t id) { slot[count++] = id; }
};

// What an event leaves behind: go on with the next one, or the run has ended for a halt.
enum class Flow { kGoOn, kHalted };

class RunContext {
 public:
  // A preview run is recorded from its start (a Rehearsal) and writes no log; it ends
  // without the fall and without ending the program.
  explicit RunContext(Host& host, Rehearsal* preview = nullptr)
      : host_(host), preview_(preview), rehearsal_(preview) {}

  // What the run did, for its caller. A rehearsed item is not counted.
  report::Account& account() { return account_; }

  Host& host() { return host_; }
  EventLog& log() { return log_; }
  int64_t start_time() const { return start_time_; }
  ServerTimeValue server_now() const { return server_now_; }
  ServerTimeValue DaysCutoff(int32_t days) const { return morvek::DaysCutoff(server_now_, days); }

  // Steps 1 to 5 of the run: busy, cursor, time, log, conversation. False when the server
  // did not answer; the run has then ended (box shown, flags cleared).
  // backup_lines: the lines of the backup before the run, first in its log entry.
  bool Begin(const std::vector<std::string>& backup_lines = {});
  // The end of a completed run (steps 8 to 12).
  void Finish();

  // A recorded run shows no status of its own (it would read as if it purged): the
  // driver shows what it records instead.
  void ShowStatus(std::string_view text) {
    if (!rehearsal_) host_.ShowStatus(text);
  }
  void PumpMessages() { host_.PumpMessages(); }
  // When halt_flag is set, ends the run (log ended early, quit posted for exit_flag,
  // conversation ended, cursor back, flags cleared) and returns true: the caller returns
  // at once. Otherwise false.
  // A lost conversation ends the run the same way first (see CheckLost).
  [[nodiscard]] bool CheckHalt();
  // When the conversation was lost, ends the run as a failed one (status line and log
  // line naming the event, log ended without END, conversation ended, cursor back,
  // flags cleared) and returns true: the caller returns at once. When the program's stop
  // request cut a wait for an answer short (the server took over a second more), ends
  // it as halted, as CheckHalt does. Otherwise false.
  [[nodiscard]] bool CheckLost();
  bool lost() const { return loss_ == Loss::kGone || loss_ == Loss::kSilent; }
  // The event in progress, named in the line of a lost conversation.
  void SetEvent(const char* name) { event_ = name; }
  const char* event() const { return event_; }

  // Nothing is sent once the conversation is lost or a stop cut a wait short.
  // The record counts a refused one (PurgeItem's are counted with their item).
  void SendCommand(const std::string& command);
  // The reply, or a null block when it was refused, none came within 60 seconds or
  // the conversation is lost.
  dde_block RequestItem(const std::string& item);
  // Whether the last command or request was answered (positive or negative).
  bool answered() const { return answered_; }
  // Whether the last command was answered with a positive ACK (a rehearsed one is).
  bool accepted() const { return accepted_; }
  // Whether the last command went out and its wait ended without an answer.
  bool unanswered() const { return sent_unanswered_; }
  // Status and command, each formatted with the id, and once the server answered the
  // command the verbose log line; then the pump. Returns whether it was answered: only an
  // answered command counts in a log's total; the run's record counts the item as
  // accepted or refused by the answer. A command sent and not answered is said
  // (SayUnanswered). Does nothing once the conversation is lost.
  bool PurgeItem(Item item, const char* status_format, const char* log_format,
                 const char* command_format, uint32_t id);
  // The item's log line (log_format with the id) saying that its command went out without
  // an answer, in the log whether verbose or not and on the console as a warning; the
  // record counts the item as unanswered.
  void SayUnanswered(Item item, const char* log_format, uint32_t id);
  // Opens a base of the data directory (name with its leading backslash, "\\user.qrd");
  // shows failure_box, caption "System Error", when it cannot.
  bool OpenBase(BaseFile& base, const char* name, const char* failure_box);
  // The path of a base of the data directory ("user.qrd").
  static std::string BasePath(const char* name);
  // An event's summary: into the log, and a note for the console at its priority (a
  // held event or a setting not used a warning). Neither while the run is recorded.
  void LogLine(std::string_view text, platform::Priority priority = platform::Priority::kNotice) {
    if (rehearsal_) return;
    log_.Line(text);
    host_.Note(text, priority);
  }
  void LogVerbose(std::string_view text) {
    if (!rehearsal_) log_.Verbose(text);
  }
  // Deletes a file on disk by its own name (platform::NamedFile), or notes it while the
  // run is recorded. A name that several files match but none exactly deletes none: a
  // decision (below).
  void RemoveFile(const std::string& path);
  // A safety rule keeps, skips or stops something: said in the status line and the log
  // (a warning on the console), or, while the run is recorded, noted with the rule's name
  // (text::kRule...).
  void Decide(const char* rule, std::string_view status, std::string_view log_line) {
    if (rehearsal_) {
      rehearsal_->Decide(rule, log_line);
      return;
    }
    host_.ShowStatus(status);
    LogLine(log_line, platform::Priority::kWarning);
  }
  // True the first time in this run that `what` is said for `subject` (a library path):
  // a decision that a night says once. A count that the brake records apart keeps its own.
  bool SayOnce(std::string_view what, std::string_view subject) {
    return said_
        .emplace(rehearsal_ && rehearsal_ != preview_,
                 std::string(what) + '\n' + std::string(subject))
        .second;
  }
  // A decision the run makes without a word (its log stays as it is): noted while the run
  // is recorded, so that a preview shows why a file stays.
  void NoteDecision(const char* rule, std::string_view line) {
    if (rehearsal_) rehearsal_->Decide(rule, line);
  }

  // Record mode (see rehearsal.h): set for the whole preview, or for one event while the
  // brake counts it; nullptr acts.
  Rehearsal* rehearsal() { return rehearsal_; }
  void Rehearse(Rehearsal* rehearsal) { rehearsal_ = rehearsal; }
  bool preview() const { return preview_ != nullptr; }
  // What the recording has removed: records the readers pass over, files no longer on disk.
  bool Gone(GoneTable table, uint32_t id) const {
    return rehearsal_ && rehearsal_->Gone(table, id);
  }
  bool GoneFromDisk(const std::string& path) const {
    return rehearsal_ && rehearsal_->FileGone(path);
  }

 private:
  void Send(const std::string& command);
  Host& host_;
  report::Account account_{report::Kind::kRun};
  Rehearsal* preview_;
  Rehearsal* rehearsal_;
  EventLog log_;
  // kStopped: a stop request ended a wait before the answer came; nothing more is sent.
  enum class Loss { kNone, kGone, kSilent, kStopped };
  // The end of a halted or lost run: the log's last line says why (no END line), quit
  // posted for exit_flag, conversation ended, cursor back, flags cleared.
  void EndEarly(std::string_view why);
  // A halted run's end; true.
  bool EndHalted();
  // After a command or a request: the partner gone, or the silence limit reached.
  void NoteAnswer();

  std::unique_ptr<dde_client> conversation_;
  Loss loss_ = Loss::kNone;
  bool answered_ = false;
  bool accepted_ = false;
  bool sent_unanswered_ = false;
  int unanswered_ = 0;  // calls in a row without an answer
  const char* event_ = "";
  std::optional<BusyRun> busy_;  // from Begin to Finish or the halt
  int64_t start_time_ = 0;
  ServerTimeValue server_now_ = 0;
  std::set<std::pair<bool, std::string>> said_;  // SayOnce: {recorded apart, what + subject}
};

// Calls in a row without an answer after which the server counts as gone.
constexpr int kSilenceLimit = 3;

// The window id that the run gives the conversation as its parent.
constexpr uint16_t kMainWindowHandle = 1;

}  // namespace morvek

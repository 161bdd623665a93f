/*
 * Carries one maintenance run's conversation with the server, from the busy state and clock at the
 * start to the clean-up at the end. Begin has to succeed before commands and requests can go out.
 * Each real exchange passes through NoteAnswer, which may set loss_; from then on nothing more is
 * sent, and the next CheckLost or CheckHalt turns that state into the end of the run. While
 * rehearsal_ is set, commands and disk deletions go to it, but requests about records not yet gone
 * still reach the server.
 */
#include "morvek/run/run_context.h"

#include "morvek/host/run_control.h"
#include "morvek/host/run_end.h"
#include "morvek/run/run_settings.h"
#include "morvek/run/run_texts.h"
#include "platform/clock.h"
#include "platform/dde_bus.h"
#include "platform/dos_path.h"
#include "platform/path_join.h"
#include "platform/stop_request.h"

namespace morvek {

namespace {
constexpr int kServerWait = 60;  // seconds per command or request
constexpr int kCfText = 1;
}  // namespace

bool RunContext::Begin(const std::vector<std::string>& backup_lines) {
  busy_.emplace(host_);
  start_time_ = platform::Now();
  server_now_ = ServerTime(start_time_);
  account_.ServerTime(server_now_, start_time_);
  if (!preview_) {
    log_.Start(host_, start_time_, backup_lines);
  } else if (std::string refused = EventLog::RefusedNameLine(); !refused.empty()) {
    preview_->Decide(text::kRuleLogName, refused);
  }
  conversation_ =
      std::make_unique<dde_client>(kMainWindowHandle, text::kServerService, text::kServerService);
  if (conversation_->ok_flag && conversation_->dde_server) return true;
  account_.End(report::Outcome::kUnreachable, text::kBoxUnreachable);
  const std::string dir = platform::dde::RendezvousDir();
  const char* source = platform::dde::RendezvousSource();
  host_.MessageBox(text::kBoxUnreachable, text::kCaptionSystemError, BoxIcon::kStop,
                   BoxButtons::kOk);
  host_.Note(Format(text::kNoteUnreachable, text::kServerService, dir.c_str(), source),
             platform::Priority::kError);
  log_.EndEarly(Format(text::kLogUnreachableWhere, text::kServerService, dir.c_str(), source) +
                text::kLogUnreachable);
  busy_->End();
  run_state.halt_flag = 0;
  // Without a conversation, Send and RequestItem return at their null check, although loss_ is
  // still kNone here.
  conversation_.reset();
  return false;
}

void RunContext::Finish() {
  if (!preview_) log_.End();
  busy_->End();
  run_state.halt_flag = 0;
  if (preview_) {
    conversation_.reset();
    return;
  }
  conversation_.reset();
}

bool RunContext::CheckLost() {
  if (loss_ == Loss::kNone) return false;
  if (loss_ == Loss::kStopped) {
    // Set before EndHalted, because the quit for exit_flag is posted on the way through EndEarly.
    run_state.exit_flag = 1;  // a stop request is the program's end
    return EndHalted();
  }
  const bool silent = loss_ == Loss::kSilent;
  const std::string status = Format(silent ? text::kStatusSilent : text::kStatusLost, event_);
  account_.End(report::Outcome::kLost,
               Format(silent ? text::kReasonSilent : text::kReasonLost, event_));
  // Said also while the brake records an event of a real run, and by a preview (without a
  // log: on standard error), which then ends as unreachable.
  host_.ShowStatus(status);
  const std::string line =
      silent ? Format(text::kLogSilent, kSilenceLimit, event_) : Format(text::kLogLost, event_);
  host_.Note(line, platform::Priority::kError);
  EndEarly(line);
  return true;
}

bool RunContext::CheckHalt() {
  if (CheckLost()) return true;
  if (!run_state.halt_flag) return false;
  return EndHalted();
}

bool RunContext::EndHalted() {
  account_.End(report::Outcome::kHalted, report::kHaltedReason);
  EndEarly(text::kLogHalted);
  return true;
}

// Needs the busy_ that Begin created, so it can only follow a Begin.
void RunContext::EndEarly(std::string_view why) {
  log_.EndEarly(why);
  conversation_.reset();
  EndStoppedRun(*busy_);
}

void RunContext::NoteAnswer() {
  answered_ = conversation_->answered();
  // A wait that a stop request ended says nothing about the server: the run halts.
  if (!answered_ && platform::StopRequested()) {
    loss_ = Loss::kStopped;
    return;
  }
  // Any answer, even a refusal, starts the count again: silent, silent, answered, silent gives 1,
  // 2, 0, 1, which stays below kSilenceLimit (3).
  unanswered_ = answered_ ? 0 : unanswered_ + 1;
  // Checked even after an answer: a partner that replied and then left is lost, while answered_
  // stays true for the call just made.
  if (!conversation_->connected()) {
    loss_ = Loss::kGone;
  } else if (unanswered_ >= kSilenceLimit) {
    loss_ = Loss::kSilent;
  }
}

void RunContext::SendCommand(const std::string& command) {
  Send(command);
  if (answered_ && !accepted_) account_.CommandRefused();
}

void RunContext::Send(const std::string& command) {
  // Cleared before the early return, so that a command that is not sent cannot show the result of
  // the one before it.
  answered_ = accepted_ = sent_unanswered_ = false;
  if (!conversation_ || loss_ != Loss::kNone) return;
  if (rehearsal_) {  // noted, taken as accepted
    rehearsal_->Command(command);
    answered_ = accepted_ = true;
    return;
  }
  conversation_->execute(command, kServerWait);
  NoteAnswer();
  accepted_ = answered_ && conversation_->accepted();
  // Tells a command that went out, and that the server may still carry out, from one that never
  // left.
  sent_unanswered_ = conversation_->sent() && !answered_;
}

dde_block RunContext::RequestItem(const std::string& item) {
  answered_ = false;
  if (!conversation_ || loss_ != Loss::kNone) return dde_block();
  if (rehearsal_ && rehearsal_->ItemGone(item)) {  // the server would refuse it
    // Counts as answered, so the caller sees a refusal and not a silence; unanswered_ stays as it
    // was.
    answered_ = true;
    return dde_block();
  }
  dde_block reply = conversation_->data(item, kCfText, kServerWait);
  NoteAnswer();
  return reply;
}

std::string RunContext::BasePath(const char* name) { return DirectoryFile(key::QRDDir, name); }

bool RunContext::OpenBase(BaseFile& base, const char* name, const char* failure_box) {
  if (base.Open(BasePath(name))) return true;
  host_.MessageBox(failure_box, text::kCaptionSystemError, BoxIcon::kStop, BoxButtons::kOk);
  if (rehearsal_) rehearsal_->Decide(text::kRuleNoBase, failure_box);
  return false;
}

void RunContext::RemoveFile(const std::string& path) {
  bool several = false;
  const std::string file = platform::NamedFile(path, &several);
  if (several) NoteDecision(text::kRuleAmbiguousName, Format(text::kLogAmbiguousName, path.c_str()));
  if (rehearsal_) {
    // Passed on even when file is empty: DiskDelete then lists nothing but still marks the path as
    // gone.
    rehearsal_->DiskDelete(path, file);
    return;
  }
  if (!file.empty() && platform::RemoveFile(file)) account_.Count(Item::kFiles, 0, true);
}

bool RunContext::PurgeItem(Item item, const char* status_format, const char* log_format,
                           const char* command_format, uint32_t id) {
  if (loss_ != Loss::kNone) return false;
  ShowStatus(Format(status_format, Lu(id)));
  // Send and not SendCommand, which would count a refusal once more beside the Count below.
  Send(Format(command_format, Lu(id)));
  const bool done = answered();
  if (done) {
    LogVerbose(Format(log_format, Lu(id)));
    if (!rehearsal_) account_.Count(item, id, accepted_);  // a rehearsed item is not purged
  } else if (sent_unanswered_) {
    SayUnanswered(item, log_format, id);
  }
  PumpMessages();
  // True for a refused command too; accepted() tells the two apart.
  return done;
}

void RunContext::SayUnanswered(Item item, const char* log_format, uint32_t id) {
  std::string line = Format(log_format, Lu(id));
  // Drops the full stop and newline so that the reason continues the sentence; a line with another
  // ending is kept whole.
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, ".\n") == 0)
    line.resize(line.size() - 2);
  // NoteAnswer has already set loss_ for this command. A third silence in a row (kSilent) still
  // takes the last wording, with the 60 seconds waited.
  line += loss_ == Loss::kStopped ? std::string(text::kLogUnansweredStopped)
          : loss_ == Loss::kGone  ? std::string(text::kLogUnansweredLost)
                                  : Format(text::kLogUnansweredLate, kServerWait);
  LogLine(line, platform::Priority::kWarning);
  if (!rehearsal_) account_.Unanswered(item, id);
}

}  // namespace morvek

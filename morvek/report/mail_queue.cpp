/*
 * Hands a finished message to sendmail, either in the caller's thread or, in background mode, on a
 * detached worker. DeliverMail counts a background mail in the shared InFlight before its worker
 * starts; the worker adds the sendmail's process id and takes both off at the end. FinishMail
 * waits on that count, so it belongs after the last DeliverMail.
 */
#include "morvek/report/mail_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "morvek/report/mail.h"
#include "morvek/report/report_texts.h"
#include "platform/journal_stream.h"

namespace morvek::report {

namespace {

std::atomic<MailMode> mode{MailMode::kWait};

// The mails in flight. Never destroyed: a worker that is still out when the program
// ends must not meet a destroyed mutex.
struct InFlight {
  std::mutex mutex;
  std::condition_variable done;
  int count = 0;
  std::set<pid_t> sendmails;  // the process ids of those that have started
};

InFlight& Mails() {
  static InFlight* mails = new InFlight;
  return *mails;
}

void Send(MailRoute route, std::string message) {
  InFlight& mails = Mails();
  pid_t started = -1;
  std::string error;
  // The callback takes the lock itself, so it must not be held around SendMail; FinishMail can
  // then read the ids while a sendmail is still running.
  const bool sent = SendMail(route, message, &error, [&](pid_t pid) {
    std::lock_guard<std::mutex> lock(mails.mutex);
    started = pid;
    mails.sendmails.insert(pid);
  });
  if (!sent)
    std::fprintf(stderr, text::kReportProblem,
                 platform::StandardErrorPrefix(platform::Priority::kError),
                 MailProblem(error).c_str());
  std::lock_guard<std::mutex> lock(mails.mutex);
  // started is still -1 when no sendmail ran; erasing an id that is not in the set does nothing.
  mails.sendmails.erase(started);
  --mails.count;
  mails.done.notify_all();
}

}  // namespace

void SetMailMode(MailMode m) { mode = m; }

std::string MailProblem(const std::string& error) { return text::kNotMailed + error; }

bool DeliverMail(std::string message, std::string* error) {
  MailRoute route = CurrentMailRoute();
  if (mode == MailMode::kWait) return SendMail(route, message, error);
  InFlight& mails = Mails();
  {
    // Counted before the thread exists: a FinishMail right after would otherwise see 0 and return
    // without waiting.
    std::lock_guard<std::mutex> lock(mails.mutex);
    ++mails.count;
  }
  std::thread(Send, std::move(route), std::move(message)).detach();
  return true;
}

int FinishMail(int wait_ms) {
  InFlight& mails = Mails();
  std::unique_lock<std::mutex> lock(mails.mutex);
  if (mails.count == 0) return 0;
  std::fputs(text::kMailWaiting, stderr);
  mails.done.wait_for(lock, std::chrono::milliseconds(wait_ms), [&] { return mails.count == 0; });
  for (pid_t pid : mails.sendmails)
    std::fprintf(stderr, text::kMailGoesOnAlone, static_cast<int>(pid));
  // With 3 mails counted and 2 ids known, one has no sendmail yet that could go on alone.
  if (mails.count > static_cast<int>(mails.sendmails.size()))
    std::fputs(text::kMailNotSent, stderr);
  return mails.count;
}

}  // namespace morvek::report

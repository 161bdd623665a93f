/*
 * Sends the pings of a night from one background worker, in the order they were queued. Send, in
 * the caller's thread, reads the setting, builds the URL with PingTarget, queues it and starts a
 * Worker if none is running. The worker tries the front URL up to three times, takes it off
 * whatever came of it, and ends once the queue is empty. FinishPings waits for that emptiness, so
 * it belongs after the last ping. The queue and its worker flag are shared under one mutex.
 */
#include "morvek/report/ping.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "morvek/report/report_settings.h"
#include "morvek/report/report_texts.h"
#include "platform/format.h"
#include "platform/journal_stream.h"
#include "platform/version.h"

namespace morvek::report {

namespace {

constexpr long kTryTimeoutS = 10;
constexpr int kTries = 3;
constexpr int kPauseMs = 2000;  // before the second try; doubled before the third

struct Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> urls;  // waiting, the first one being sent
  // Read and set under mutex, so that at most one worker sends at a time; two could let a night's
  // end overtake its start.
  bool worker = false;
};

Queue& Pings() {
  static Queue* queue = new Queue;  // never destroyed: the worker may outlive main
  return *queue;
}

// Claims the whole block as taken: any other count makes libcurl abort the transfer, and without a
// write function the body would go to standard output.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// One GET; "" when the server answered with a success, else what went wrong.
std::string Get(const std::string& url) {
  CURL* curl = curl_easy_init();
  if (!curl) return "libcurl could not start";
  // Must outlive the transfer. It stays empty when libcurl has no detail to give, and the general
  // text for the code is returned instead.
  char error[CURL_ERROR_SIZE] = "";
  const std::string agent = "morvek/" + std::string(platform::ProgramVersion());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTryTimeoutS);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // a thread of its own: no SIGALRM
  // Turns an answer of 400 or above into an error; without it a 404 would pass for a delivered
  // ping.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) return std::string();
  return *error ? std::string(error) : std::string(curl_easy_strerror(code));
}

void Worker() {
  Queue& q = Pings();
  std::unique_lock<std::mutex> lock(q.mutex);
  while (!q.urls.empty()) {
    // Copied, and left at the front while the lock is off: callers can queue more meanwhile, and
    // FinishPings still counts the one being sent.
    const std::string url = q.urls.front();
    lock.unlock();
    std::string problem;
    // Pauses 2 s after the first failure and 4 s after the second, none after the third. With 10 s
    // a try, a dead server holds the queue for about 36 s per ping.
    for (int attempt = 1, pause = kPauseMs; attempt <= kTries; ++attempt, pause *= 2) {
      problem = Get(url);
      if (problem.empty()) break;
      if (attempt < kTries) std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
    if (!problem.empty())
      std::fputs(platform::Format(text::kPingFailed,
                                  platform::StandardErrorPrefix(platform::Priority::kWarning),
                                  url.c_str(), kTries, problem.c_str())
                     .c_str(),
                 stderr);
    lock.lock();
    q.urls.pop_front();
    q.changed.notify_all();
  }
  // Still under the lock that saw the queue empty: a Send either queued its URL before that look
  // or finds the flag down and starts a new worker.
  q.worker = false;
}

void Send(std::string_view suffix) {
  const std::string base = ReadReportSettings().ping_url;
  if (base.empty()) return;
  const std::string url = PingTarget(base, suffix);
  if (url.empty()) {
    std::fputs(
        platform::Format(text::kPingUrlUnusable,
                         platform::StandardErrorPrefix(platform::Priority::kWarning), base.c_str())
            .c_str(),
        stderr);
    return;
  }
  // The global set-up is done once, before the first worker exists, rather than left to
  // curl_easy_init on that worker's thread.
  static std::once_flag global;
  std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Queue& q = Pings();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.urls.push_back(url);
  if (!q.worker) {
    q.worker = true;
    std::thread(Worker).detach();
  }
}

}  // namespace

std::string PingTarget(std::string_view base, std::string_view suffix) {
  if (!base.starts_with("http://") && !base.starts_with("https://")) return std::string();
  // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would
  // refuse them as control characters.
  for (char c : base)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::string();
  const size_t query = base.find_first_of("?#");
  // A base ending in abc/?x=1 with the suffix /start gives abc/start?x=1. With no suffix the
  // trailing slash stays as it was set.
  std::string path(base.substr(0, query));
  std::string_view rest = query == std::string_view::npos ? "" : base.substr(query);
  while (!suffix.empty() && !path.empty() && path.back() == '/') path.pop_back();
  return path + std::string(suffix) + std::string(rest);
}

void PingNightStarted() { Send("/start"); }

void PingNightEnded(int exit_status) {
  // Status 0 pings the bare URL, status 3 adds /3.
  Send(exit_status == 0 ? std::string() : "/" + std::to_string(exit_status));
}

int FinishPings(int wait_ms) {
  Queue& q = Pings();
  std::unique_lock<std::mutex> lock(q.mutex);
  q.changed.wait_for(lock, std::chrono::milliseconds(wait_ms), [&] { return q.urls.empty(); });
  for (const std::string& url : q.urls)
    std::fputs(
        platform::Format(text::kPingNotSent,
                         platform::StandardErrorPrefix(platform::Priority::kWarning), url.c_str())
            .c_str(),
        stderr);
  return static_cast<int>(q.urls.size());
}

}  // namespace morvek::report

/*
 * Runs the server process: it loads the data, answers bus messages from it and ends on a signal or
 * after a set number of messages. Serve sets everything up in order and then polls; the two
 * handlers pass each message to Quarn, which parses it, applies it to the shared BbsData, journals
 * the result and returns the reply. Two flags end the loop: g_stop, set by the signal handler,
 * leads to an orderly close, and dying_, set by the message count, to an abrupt exit.
 */
#include "quarn-sim/server.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/dde_bus.h"
#include "quarn-sim/bbs_data.h"
#include "quarn-sim/command.h"
#include "quarn-sim/executor.h"
#include "quarn-sim/index_files.h"
#include "quarn-sim/journal.h"

namespace quarn {
namespace {

namespace dde = platform::dde;

// Atomic because the signal handler may interrupt the program at any point; storing this flag is
// all the handler does.
std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

void CatchSignals() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the bus's poll returns at once
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // Without this, writing to a client that has gone could kill the process; ignored, the write
  // fails with an error instead.
  signal(SIGPIPE, SIG_IGN);
}

// The handlers of the bus, with the fault options and the journal.
class Quarn {
 public:
  // Keeps references only, so the options, data and journal must outlive this object.
  Quarn(const ServeOptions& options, BbsData& data, Journal& journal)
      : options_(options), data_(data), journal_(journal) {}

  bool dying() const { return dying_; }

  dde::Reply OnExecute(std::string_view command) {
    // Counted first, so refused and malformed commands also use up the exit limit, and one past
    // the limit is neither delayed nor carried out.
    if (!Count()) return Dying("EXECUTE", command);
    Delay();
    if (options_.refuse) return Refused("EXECUTE", command);
    Command parsed;
    std::string error;
    if (!ParseCommand(command, &parsed, &error)) {
      journal_.Write("EXECUTE", command, "ACK -", error);
      return dde::Reply::Negative();
    }
    // Carried out before it is journaled, so the entry can hold the result and its note.
    Outcome outcome = Execute(data_, parsed);
    journal_.Write("EXECUTE", command, outcome.accepted ? "ACK +" : "ACK -", outcome.note);
    return outcome.accepted ? dde::Reply::Positive() : dde::Reply::Negative();
  }

  dde::Reply OnRequest(std::string_view item, uint16_t format) {
    if (!Count()) return Dying("REQUEST", item);
    Delay();
    // Tested before refuse: with both options set a request gets no answer, while an EXECUTE still
    // gets a negative one.
    if (options_.silent) {
      journal_.Write("REQUEST", item, "NONE", "silent");
      return dde::Reply::Silent();
    }
    if (options_.refuse) return Refused("REQUEST", item);
    if (format != dde::kCfText) {
      journal_.Write("REQUEST", item, "ACK -", "format " + std::to_string(format) + " is not CF_TEXT");
      return dde::Reply::Negative();
    }
    Item parsed;
    if (!ParseItem(item, &parsed)) {
      journal_.Write("REQUEST", item, "ACK -", "unknown item");
      return dde::Reply::Negative();
    }
    std::optional<std::string> value = Answer(data_, parsed);
    // Only an absent value is refused; an empty text is a valid answer and goes out as the
    // terminating zero alone.
    if (!value) {
      journal_.Write("REQUEST", item, "ACK -", "unknown id");
      return dde::Reply::Negative();
    }
    journal_.Write("REQUEST", item, "DATA " + *value, "");
    // CF_TEXT: the text and its terminating zero.
    return dde::Reply::Value(*value + '\0');
  }

 private:
  // Counts one message; false once the server is to die without answering it.
  bool Count() {
    if (options_.exit_after < 0) return true;
    if (dying_ || handled_ >= options_.exit_after) {
      dying_ = true;
      return false;
    }
    // The last permitted message is still answered. With exit_after 2 the second call sets dying_
    // and returns true; a third that comes before Serve sees the flag gets false. With 0 even the
    // first gets false.
    if (++handled_ >= options_.exit_after) dying_ = true;
    return true;
  }

  dde::Reply Dying(std::string_view kind, std::string_view text) {
    journal_.Write(kind, text, "NONE", "exiting (--exit-after)");
    return dde::Reply::Silent();
  }

  dde::Reply Refused(std::string_view kind, std::string_view text) {
    journal_.Write(kind, text, "ACK -", "refusing (--refuse)");
    return dde::Reply::Negative();
  }

  // Waits the --delay-ms time, in short steps so that a signal still ends the server.
  void Delay() const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.delay_ms);
    // A delay of 120 ms sleeps about 50, 50 and 20 ms, so a stop is noticed within one step. The
    // message is still handled afterwards.
    while (!g_stop) {
      auto left = end - std::chrono::steady_clock::now();
      if (left <= std::chrono::milliseconds(0)) break;
      std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(left, std::chrono::milliseconds(50)));
    }
  }

  const ServeOptions& options_;
  BbsData& data_;
  Journal& journal_;
  int64_t handled_ = 0;
  bool dying_ = false;
};

}  // namespace

int Serve(const ServeOptions& options) {
  // Done before loading, so a signal during the start is kept in g_stop and the loop below is not
  // entered.
  CatchSignals();
  BbsData data;
  std::string error, warnings;
  if (!data.Open(options.dir, true, &error, &warnings)) {
    std::fprintf(stderr, "quarn-sim: %s\n", error.c_str());
    return 1;
  }
  if (!warnings.empty()) std::fprintf(stderr, "quarn-sim: %s", warnings.c_str());
  Journal journal;
  if (!options.journal.empty() && !journal.Open(options.journal, &error)) {
    std::fprintf(stderr, "quarn-sim: %s\n", error.c_str());
    return 1;
  }
  // Written before the bus opens to clients. A failure is reported but does not stop the server.
  if (!WriteIndexFiles(data, &error)) std::fprintf(stderr, "quarn-sim: %s\n", error.c_str());

  Quarn quarn(options, data, journal);
  dde::Server::Handlers handlers;
  handlers.execute = [&](const dde::Peer&, std::string_view command) {
    return quarn.OnExecute(command);
  };
  handlers.request = [&](const dde::Peer&, std::string_view item, uint16_t format) {
    return quarn.OnRequest(item, format);
  };
  // Declared after quarn, which its handlers capture by reference, so it is destroyed first.
  dde::Server server(options.socket_name, std::move(handlers));
  server.Serve("QUARN", "QUARN");
  server.SetIdleLimit(options.idle_limit_s * 1000);
  if (!server.Open(&error)) {
    std::fprintf(stderr, "quarn-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("quarn-sim: serving QUARN/QUARN from %s on %s\n", options.dir.c_str(),
              server.socket_path().c_str());
  // Output to a pipe is buffered in blocks; without the flush a parent waiting for this line might
  // not see it.
  std::fflush(stdout);

  while (!g_stop) {
    server.Poll(100);
    // This also skips the destructors and the index rewrite below. Status 3 sets this end apart
    // from 0 and 1.
    if (quarn.dying()) _exit(3);  // as a crash: no TERMINATE, the socket left behind
  }
  // Closed before the index files are rewritten, so they are written once serving is over.
  server.Close();
  if (!WriteIndexFiles(data, &error)) std::fprintf(stderr, "quarn-sim: %s\n", error.c_str());
  return 0;
}

}  // namespace quarn

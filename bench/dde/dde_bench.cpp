// Round trips on the DDE bus beside a raw Unix socket ping-pong of the same sizes, in
// the same run: dde_client::execute and dde_client::data against a bus server on a
// thread, and (when QUARN_SIM is given) against quarn-sim on generated data.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dde/dde_client.h"
#include "platform/dde_bus.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#ifdef QUARN_SIM
#include "tests/support/quarn_sim_process.h"
#endif

namespace {

namespace bus = platform::dde;

const std::string kCommand = "[purgelog(0)]";
const std::string kItem = "USER Handle id==1";
const std::string kValue = "Sysop";

size_t FrameSize(const bus::Message& m) {
  std::string f;
  bus::EncodeFrame(m, &f);
  return f.size();
}

// A private bus directory for the whole run.
struct BusDir {
  morvek_test::TempDir temp{"dde-bench"};
  std::string path = temp.path();
  morvek_test::ScopedEnv dde_dir{"DDE_DIR", path};
};

BusDir& Dir() {
  static BusDir dir;
  return dir;
}

// The bus server on a thread of its own.
struct ThreadServer {
  ThreadServer() : server("bench", Handlers()) {
    server.Serve("BENCH", "BENCH");
    std::string error;
    if (!server.Open(&error)) std::fprintf(stderr, "%s\n", error.c_str());
    thread = std::thread([this] { server.Run(stop); });
  }
  ~ThreadServer() {
    stop = true;
    thread.join();
  }
  static bus::Server::Handlers Handlers() {
    bus::Server::Handlers h;
    h.execute = [](const bus::Peer&, std::string_view) { return bus::Reply::Positive(); };
    h.request = [](const bus::Peer&, std::string_view, uint16_t) {
      return bus::Reply::Value(kValue);
    };
    return h;
  }
  bus::Server server;
  std::atomic<bool> stop{false};
  std::thread thread;
};

void RoundTrips(benchmark::State& state, dde_client& c, bool execute) {
  if (c.dde_server == 0) {
    state.SkipWithError("no server answered");
    return;
  }
  for (auto _ : state) {
    if (execute) {
      if (c.execute(kCommand, 5) != 1) state.SkipWithError("execute failed");
    } else {
      dde_block b = c.data(kItem, 1, 5);
      if (!b) state.SkipWithError("data failed");
      benchmark::DoNotOptimize(b);
    }
  }
  state.counters["round_trips/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DdeExecute(benchmark::State& state) {
  Dir();
  ThreadServer server;
  dde_client c(1, "BENCH", "BENCH");
  RoundTrips(state, c, true);
}
BENCHMARK(BM_DdeExecute)->UseRealTime();

void BM_DdeData(benchmark::State& state) {
  Dir();
  ThreadServer server;
  dde_client c(1, "BENCH", "BENCH");
  RoundTrips(state, c, false);
}
BENCHMARK(BM_DdeData)->UseRealTime();

// The raw round trip: a thread that reads `ask` bytes and writes `answer` bytes back on a
// blocking Unix stream socket pair.
void RawPingPong(benchmark::State& state, size_t ask, size_t answer) {
  int fds[2];
  ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
  std::thread peer([fd = fds[1], ask, answer] {
    std::string in(ask, '\0'), out(answer, 'a');
    for (;;) {
      size_t got = 0;
      while (got < ask) {
        ssize_t n = ::read(fd, in.data() + got, ask - got);
        if (n <= 0) return;
        got += static_cast<size_t>(n);
      }
      if (::write(fd, out.data(), answer) != static_cast<ssize_t>(answer)) return;
    }
  });
  std::string out(ask, 'q'), in(answer, '\0');
  for (auto _ : state) {
    if (::write(fds[0], out.data(), ask) != static_cast<ssize_t>(ask)) break;
    size_t got = 0;
    while (got < answer) {
      ssize_t n = ::read(fds[0], in.data() + got, answer - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
  }
  ::shutdown(fds[0], SHUT_RDWR);
  peer.join();
  ::close(fds[0]);
  ::close(fds[1]);
  state.counters["round_trips/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RawExecuteSize(benchmark::State& state) {
  RawPingPong(state, FrameSize(bus::Message::Execute(kCommand)),
              FrameSize(bus::Message::AckExecute(bus::kAckPositive)));
}
BENCHMARK(BM_RawExecuteSize)->UseRealTime();

void BM_RawDataSize(benchmark::State& state) {
  RawPingPong(state, FrameSize(bus::Message::Request(1, kItem)),
              FrameSize(bus::Message::Data(bus::kDataResponse, 1, kItem, kValue)));
}
BENCHMARK(BM_RawDataSize)->UseRealTime();

#ifdef QUARN_SIM
// The generated data, made once for the run.
const std::string& SampleData() {
  static const std::string data = [] {
    std::string dir = Dir().path + "/bbs";
    morvek::ChildProcess({QUARN_SIM, "--generate", dir, "--users", "50", "--messages", "200",
                          "--files", "100", "--seed", "1"},
                         1)
        .Finish();
    return dir;
  }();
  return data;
}

// quarn-sim on the generated data, serving once constructed.
struct QuarnSim {
  quarn_test::SimProcess server{{"--data", SampleData()}};
};

void QuarnRoundTrips(benchmark::State& state, bool execute, const std::string& what) {
  QuarnSim sim;
  auto* c = new dde_client(1, "QUARN", "QUARN");
  if (!sim.server.ready() || c->dde_server == 0) {
    delete c;
    state.SkipWithError("quarn-sim did not answer");
    return;
  }
  for (auto _ : state) {
    if (execute) {
      if (c->execute(what, 5) != 1) state.SkipWithError("execute failed");
    } else {
      dde_block b = c->data(what, 1, 5);
      if (!b) state.SkipWithError("data failed");
    }
  }
  delete c;
  state.counters["round_trips/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_QuarnSimExecute(benchmark::State& state) {
  // Nothing is older than time 0: the command changes no file, run after run.
  QuarnRoundTrips(state, true, kCommand);
}
BENCHMARK(BM_QuarnSimExecute)->UseRealTime();

void BM_QuarnSimData(benchmark::State& state) { QuarnRoundTrips(state, false, kItem); }
BENCHMARK(BM_QuarnSimData)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();

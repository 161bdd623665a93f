// The maintenance run on a large generated BBS (10,000 users, 100,000 messages, 50,000
// files) against quarn-sim, in one run:
//  - BM_RawRead/<base>: reading the base's bytes from the page cache (64 KiB reads);
//  - BM_Scan/<base>: the run's reader over the same base with an event's pick rule and
//    a message pump per record (no server requests);
//  - BM_RoundTrip: one dde_client::execute against quarn-sim (a refused command, so the
//    server changes nothing);
//  - BM_SystemEvent: RunMaintenance with every purge on, timed phase by phase from the
//    status texts: the scan phases of each event and the time per purged item.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dde/dde_client.h"
#include "morvek/host/run_control.h"
#include "morvek/host/scripted_host.h"
#include "morvek/run/base_readers.h"
#include "morvek/run/run_maintenance.h"
#include "morvek/run/server_time.h"
#include "morvek/settings/settings.h"
#include "quarn-sim/generator.h"
#include "tests/support/quarn_sim_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace morvek;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kUsers = 10000, kMessages = 100000, kFiles = 50000;

// $WINDIR and $DDE_DIR of the whole run, under one temporary root.
struct Env {
  Env() {
    fs::create_directories(root / "win");
    fs::create_directories(root / "backup");
  }
  morvek_test::TempDir temp{"morvek-run-bench"};
  fs::path root = temp.path();
  morvek_test::ScopedEnv windir{"WINDIR", (root / "win").string()};
  morvek_test::ScopedEnv dde_dir{"DDE_DIR", (root / "dde").string()};
  int generation = 0;
};

Env& TheEnv() {
  static Env env;
  return env;
}

// A fresh sample BBS (its WIN.INI drive mappings point at it); returns its directory.
fs::path Generate() {
  Env& env = TheEnv();
  fs::path dir = env.root / ("bbs" + std::to_string(++env.generation));
  quarn::GenerateOptions o;
  o.dir = dir.string();
  o.users = kUsers;
  o.messages = kMessages;
  o.files = kFiles;
  o.seed = 11;
  std::string summary, error;
  if (!quarn::Generate(o, &summary, &error)) std::fprintf(stderr, "generate: %s\n", error.c_str());
  WriteSetting(section::SYSTEM, key::QRDDir, dir.string());
  return dir;
}

fs::path Pristine() {
  static fs::path dir = Generate();
  return dir;
}

// quarn-sim serving a directory, ready once it printed its serving line.
struct Server : quarn_test::SimProcess {
  explicit Server(const fs::path& data) : SimProcess({"--data", data.string()}) {}
};

const char* const kBases[] = {"user.qrd", "message.qrd", "file.qrd"};

void BM_RawRead(benchmark::State& state) {
  const fs::path path = Pristine() / kBases[state.range(0)];
  std::vector<char> buf(64 * 1024);
  int64_t bytes = 0;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0) bytes += n;
    ::close(fd);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(bytes);
  state.SetLabel(kBases[state.range(0)]);
}
BENCHMARK(BM_RawRead)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The readers with the pick rules of events 4, 6 and 8 (the whole base, nothing kept).
void BM_Scan(benchmark::State& state) {
  const fs::path path = Pristine() / kBases[state.range(0)];
  ScriptedHost host;
  const uint32_t now = ServerTime(static_cast<int64_t>(::time(nullptr)));
  const uint32_t cutoff = DaysCutoff(now, 365);
  int64_t picks = 0;
  for (auto _ : state) {
    BaseFile file;
    file.Open(path.string());
    if (state.range(0) == 0) {
      UserScan(file, [&](const UserRecord& u) {
        if (u.user_id != 0 && u.activity_date_1 < cutoff && u.activity_date_2 < cutoff) ++picks;
        else if (u.expiration < now) ++picks;
        host.PumpMessages();
        return true;
      });
    } else {
      int16_t page = 0;
      const bool files = state.range(0) == 2;
      BasePass(file, page, files ? kFileFieldBytes : kMessageFieldBytes, [&](const uint8_t* body) {
        if (files) {
          FileRecord f = DecodeFile(body, kFileFieldBytes);
          if (f.file_date < cutoff && f.file_date > cutoff - 4320000u && f.download_count < 50) ++picks;
        } else {
          MessageRecord m = DecodeMessage(body, kMessageFieldBytes);
          if (m.message_date < cutoff && m.message_date > cutoff - 4320000u) ++picks;
        }
        host.PumpMessages();
        return true;
      });
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(path)));
  state.SetLabel(kBases[state.range(0)]);
  benchmark::DoNotOptimize(picks);
}
BENCHMARK(BM_Scan)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_RoundTrip(benchmark::State& state) {
  Server server(Pristine());
  dde_client client(1, "QUARN", "QUARN");
  for (auto _ : state) client.execute("[delete(USER,4294967295)]", 60);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same conversation carrying out real deletions: the bus and the server's own work
// per purged message, without the run around it.
void BM_DeleteRoundTrip(benchmark::State& state) {
  const fs::path data = Generate();
  std::vector<uint32_t> ids;
  {
    BaseFile file;
    file.Open((data / "message.qrd").string());
    int16_t page = 0;
    BasePass(file, page, kMessageFieldBytes, [&](const uint8_t* body) {
      ids.push_back(DecodeMessage(body, kMessageFieldBytes).message_id);
      return true;
    });
  }
  Server server(data);
  dde_client client(1, "QUARN", "QUARN");
  size_t next = 0;
  for (auto _ : state) {
    if (next == ids.size()) break;
    client.execute("[delete(message," + std::to_string(ids[next++]) + ")]", 60);
  }
  state.SetItemsProcessed(static_cast<int64_t>(next));
}
BENCHMARK(BM_DeleteRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Timestamps every status text.
class TimingHost : public ScriptedHost {
 public:
  void SetItemText(int id, std::string_view text) override {
    if (id == kStatusId) marks.push_back({Clock::now(), std::string(text)});
    ScriptedHost::SetItemText(id, text);
  }
  struct Mark {
    Clock::time_point at;
    std::string text;
  };
  std::vector<Mark> marks;
};

void EveryPurgeOn() {
  const std::pair<std::string_view, const char*> settings[] = {
      {key::PurgLog, "Yes"},          {key::PurgLogAge, "300"},     {key::PurgRMail, "Yes"},
      {key::PurgRMailAge, "60"},      {key::PurgUMail, "Yes"},      {key::PurgUMailAge, "200"},
      {key::PurgNoCall, "Yes"},       {key::PurgAWOL, "365"},       {key::ExpMemChek, "Yes"},
      {key::ExpMemSFlag, "A"},        {key::ModExpDays, "30"},      {key::SilenceInfidels, "Yes"},
      {key::PurgAllMssg, "Yes"},      {key::PurgAllMssgAge, "2000"}, {key::PurgFilterMssg, "Yes"},
      {key::MssgFilterList, "1;2;3"}, {key::IncludeConfList, "Yes"}, {key::PurgFilterMssgAge, "1000"},
      {key::DontFileAround, "No"},    {key::PurgAllFile, "Yes"},    {key::PurgAllFileAge, "2500"},
      {key::PurgAllFileDLs, "50"},    {key::PurgFilterFile, "Yes"}, {key::FileFilterList, "1;2"},
      {key::IncludeLibList, "No"},    {key::PurgFilterFileAge, "1500"},
      {key::PurgFilterFileDLs, "100"}, {key::PurgFilterMoreOrLess, "More"},
      {key::LoseOldFileRefs, "Yes"},
  };
  for (const auto& [k, v] : settings) WriteSetting(section::EVENTS, k, v);
  WriteSetting(section::LOGGING, key::LogEvent, "Yes");
  WriteSetting(section::LOGGING, key::LogEntries, "Verbose");
  WriteSetting(section::SYSTEM, key::BUDir, (TheEnv().root / "backup").string());
}

// The group of an event by its collecting text.
std::string Group(const std::string& collecting) {
  if (collecting.find("caller") != std::string::npos) return "users";
  if (collecting.find("dead messages") != std::string::npos ||
      collecting.find("dead subjects") != std::string::npos) return "dead_msgs";
  if (collecting.find("(filtered)") != std::string::npos) return "filtered_msgs";
  if (collecting.find("messages") != std::string::npos ||
      collecting.find("subjects") != std::string::npos) return "old_msgs";
  if (collecting.find("old files") != std::string::npos) return "old_files";
  return "dead_files";
}

void BM_SystemEvent(benchmark::State& state) {
  std::map<std::string, double> scan_s;
  std::map<std::string, int> batches;
  double item_s = 0;
  int64_t items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::path data = Generate();
    EveryPurgeOn();
    fs::remove(TheEnv().root / "backup" / "morvek.log");
    Server server(data);
    TimingHost host;
    run_state.Reset();
    state.ResumeTiming();
    RunMaintenance(host);
    Clock::time_point end = Clock::now();
    state.PauseTiming();
    std::string group;
    for (size_t i = 0; i < host.marks.size(); ++i) {
      const auto& m = host.marks[i];
      double s = std::chrono::duration<double>((i + 1 < host.marks.size() ? host.marks[i + 1].at : end) - m.at).count();
      if (m.text.rfind("collecting", 0) == 0) {
        scan_s[Group(m.text)] += s;
        // The first text of a batch; the subject passes have texts of their own.
        if (m.text.find("subjects") == std::string::npos) ++batches[Group(m.text)];
      } else if ((m.text.rfind("purging", 0) == 0 || m.text.rfind("resetting", 0) == 0) &&
                 m.text.find('#') != std::string::npos) {
        item_s += s;
        ++items;
      }
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  for (const auto& [g, s] : scan_s) state.counters["scan_ms_" + g] = 1000 * s / n;
  for (const auto& [g, b] : batches) state.counters["batches_" + g] = b / n;
  state.counters["items"] = static_cast<double>(items) / n;
  state.counters["us_per_item"] = items ? 1e6 * item_s / static_cast<double>(items) : 0;
}
BENCHMARK(BM_SystemEvent)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();

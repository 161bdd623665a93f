// Backs up a data directory of 200 MB (the bases quarn-sim generates for a large board
// plus a few large files) with BackupNow: plain (each .qrz unchecked, no manifest, no
// generations, as before there were any), verified (each .qrz expanded again and held
// against the bytes read, the manifest written), and verified with generations (a
// second night: the previous set kept under history/); the same directory with tar -czf
// (gzip -6); and --verify over the two sets that then exist; all in the same run. The
// verified backup also with [BACKUP] CodecThreads 1 (one file at a time, the serial
// coder), 2 and 8 (files at once and codec threads on that budget of cores), every .qrz
// held to the serial run's. Also times the copy step alone with a host whose message pump costs as
// much as a pass of a real event loop, to show what copying and pumping add to the run.
// Then the nights a sysop sees (BM_Nights): a full backup, a typical night and a night
// with nothing changed, on all cores and on 2, beside tar with gzip, pigz and zstd.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "morvek/backup/backup_check.h"
#include "morvek/backup/backup_copy.h"
#include "morvek/backup/backup_run.h"
#include "morvek/host/run_control.h"
#include "morvek/settings/settings.h"
#include "platform/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A host that does nothing but let each pump cost about a microsecond, as an empty pass
// of the Qt event loop does.
class BenchHost : public morvek::Host {
 public:
  void SetItemText(int, std::string_view) override {}
  morvek::BoxAnswer MessageBox(std::string_view, std::string_view, morvek::BoxIcon,
                               morvek::BoxButtons) override {
    return morvek::BoxAnswer::kOk;
  }
  void PumpMessages() override {
    ++pumps;
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(1);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
  void PumpFor(int) override {}
  void SetWaitCursor(bool) override {}
  long pumps = 0;
};

// The bases and backups of the whole run under one temporary root, $WINDIR beside them.
struct Tree {
  morvek_test::TempDir temp{"morvek-backup-bench"};
  fs::path root = temp.path(), data = root / "data", backup = root / "backup";
  morvek_test::ScopedEnv windir{"WINDIR", (root / "win").string()};
  uint64_t data_bytes = 0;
};

uint32_t Next(uint32_t* x) {
  *x = *x * 1103515245u + 12345u;
  return *x >> 8;
}

// A base of fixed-size records in 4,096-byte pages: names, numbers, flags, zero padding.
void WriteBase(const fs::path& path, size_t bytes, uint32_t seed) {
  static const char* const kWords[] = {"ALDER", "BIRCH", "CEDAR", "DUNE", "EMBER", "FJORD",
                                       "GROVE", "HEATH", "ISLE", "JADE", "KNOLL", "LARCH"};
  std::string out;
  out.reserve(bytes);
  while (out.size() < bytes) {
    std::string page(4096, '\0');
    for (size_t off = 0; off + 128 <= page.size(); off += 128) {
      char rec[128] = {};
      uint32_t r = Next(&seed);
      std::snprintf(rec, sizeof rec, "%s %s|%u|%u|(555) %03u-%04u|%c%c", kWords[r % 12],
                    kWords[(r >> 4) % 12], r % 100000, Next(&seed) % 5000, r % 1000,
                    Next(&seed) % 10000, 'A' + r % 26, 'A' + (r >> 5) % 26);
      page.replace(off, 128, rec, 128);
    }
    out += page;
  }
  out.resize(bytes);
  std::ofstream(path, std::ios::binary) << out;
}

// Message text: words and line ends, as public messages and logs are.
void WriteText(const fs::path& path, size_t bytes, uint32_t seed) {
  static const char* const kWords[] = {"the", "board", "sysop", "file", "upload", "message",
                                       "caller", "tonight", "modem", "baud", "door", "game",
                                       "thanks", "for", "new", "conference"};
  std::string out;
  out.reserve(bytes + 16);
  while (out.size() < bytes) {
    out += kWords[Next(&seed) % 16];
    out += (Next(&seed) % 12 == 0) ? "\r\n" : " ";
  }
  out.resize(bytes);
  std::ofstream(path, std::ios::binary) << out;
}

// Bytes that do not compress (an archive stored in the base directory).
void WriteNoise(const fs::path& path, size_t bytes, uint32_t seed) {
  std::string out(bytes, '\0');
  for (char& c : out) c = static_cast<char>(Next(&seed));
  std::ofstream(path, std::ios::binary) << out;
}

// The bases quarn-sim generates for a large board, then a few large files up to 200 MB.
void Fill(Tree& t) {
  fs::path generated = t.root / "generated";
  fs::create_directories(t.data);
  fs::create_directories(t.backup);
  fs::create_directories(t.root / "win");
  morvek::WriteSetting(morvek::section::SYSTEM, morvek::key::QRDDir, t.data.string());
  morvek::WriteSetting(morvek::section::SYSTEM, morvek::key::BUDir, t.backup.string());
  // Every run compresses every file, as a full backup does; the nights below reuse.
  morvek::WriteSetting(morvek::section::BACKUP, morvek::key::Reuse, "No");

  morvek::ChildProcess generate({QUARN_SIM_BIN, "--generate", generated.string(), "--users",
                                 "20000", "--messages", "100000", "--files", "20000", "--seed",
                                 "1", "--now", "1700000000"},
                                1);
  if (!generate.started() || generate.Finish() != 0) std::abort();
  for (const auto& e : fs::directory_iterator(generated))
    if (e.path().extension() == ".qrd") fs::copy_file(e.path(), t.data / e.path().filename());
  fs::remove_all(generated);

  const size_t MB = 1 << 20;
  uint64_t bases = 0;
  for (const auto& e : fs::directory_iterator(t.data)) bases += e.file_size();
  WriteText(t.data / "msgarch.qrd", 60 * MB, 4);
  WriteBase(t.data / "callhist.qrd", 50 * MB, 6);
  WriteNoise(t.data / "attach.qrd", 30 * MB, 7);
  uint64_t rest = 200 * MB - bases - 140 * MB;
  WriteText(t.data / "bulletin.qrd", rest, 5);
  for (const auto& e : fs::directory_iterator(t.data)) t.data_bytes += e.file_size();
}

Tree& TheTree() {
  static Tree tree;
  static const bool filled = (Fill(tree), true);
  (void)filled;
  return tree;
}

uint64_t DirBytes(const fs::path& dir, const std::string& ext) {
  uint64_t total = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (ext.empty() || e.path().extension() == ext) total += e.file_size();
  return total;
}

double g_plain_s = 0, g_verified_s = 0, g_generations_s = 0, g_tar_s = 0, g_copy_s = 0;
double g_plain_cpu = 0, g_verified_cpu = 0, g_generations_cpu = 0;
double g_verify_all_s = 0;
std::map<int, double> g_threads_s;             // verified backup by CodecThreads
std::map<std::string, std::string> g_serial_qrz;  // the serial coder's files
uint64_t g_qrz_bytes = 0, g_tgz_bytes = 0;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// CPU seconds of the whole process (every thread) so far.
double CpuSeconds() {
  struct rusage use;
  getrusage(RUSAGE_SELF, &use);
  return use.ru_utime.tv_sec + use.ru_stime.tv_sec +
         (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Backup runs into the backup directory, the fastest of the iterations kept (the machine
// is shared); fresh: emptied before each. *cpu: the CPU seconds of that run, all threads.
double TimedBackup(benchmark::State& state, bool checks, const char* generations, bool fresh,
                   double* cpu) {
  Tree& t = TheTree();
  morvek::WriteSetting(morvek::section::BACKUP, morvek::key::Generations, generations);
  morvek::SetBackupChecks(checks);
  BenchHost host;
  double seconds = 0;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      fs::remove_all(t.backup);
      fs::create_directories(t.backup);
      state.ResumeTiming();
    }
    morvek::run_state.Reset();
    auto start = std::chrono::steady_clock::now();
    double cpu0 = CpuSeconds();
    benchmark::DoNotOptimize(morvek::BackupNow(host));
    double s = Seconds(start);
    if (seconds == 0 || s < seconds) {
      seconds = s;
      *cpu = CpuSeconds() - cpu0;
    }
  }
  morvek::SetBackupChecks(true);
  g_qrz_bytes = DirBytes(t.backup, ".qrz");
  state.counters["MB/s"] = static_cast<double>(t.data_bytes) / 1e6 / seconds;
  state.counters["data_MB"] = static_cast<double>(t.data_bytes) / 1e6;
  state.counters["qrz_MB"] = static_cast<double>(g_qrz_bytes) / 1e6;
  state.counters["cpu_s"] = *cpu;
  return seconds;
}

void BM_BackupNowPlain(benchmark::State& state) {
  g_plain_s = TimedBackup(state, false, "0", true, &g_plain_cpu);
}
void BM_BackupNowVerified(benchmark::State& state) {
  g_verified_s = TimedBackup(state, true, "0", true, &g_verified_cpu);
}
// The next night: the set just made is kept as a generation first.
void BM_BackupNowVerifiedGenerations(benchmark::State& state) {
  g_generations_s = TimedBackup(state, true, "7", false, &g_generations_cpu);
}

// The argument is [BACKUP] CodecThreads.
void BM_BackupNowThreads(benchmark::State& state) {
  Tree& t = TheTree();
  const int threads = static_cast<int>(state.range(0));
  morvek::WriteSetting(morvek::section::BACKUP, morvek::key::CodecThreads, std::to_string(threads));
  double cpu = 0;
  g_threads_s[threads] = TimedBackup(state, true, "0", true, &cpu);
  morvek::WriteSetting(morvek::section::BACKUP, morvek::key::CodecThreads, "");
  for (const auto& e : fs::directory_iterator(t.backup)) {
    if (e.path().extension() != ".qrz") continue;
    std::string name = e.path().filename().string();
    std::string bytes = morvek_test::ReadFile(e.path());
    if (threads == 1) g_serial_qrz[name] = bytes;
    else if (!g_serial_qrz.empty() && g_serial_qrz[name] != bytes)
      state.SkipWithError("a .qrz differs from the serial coder's");
  }
}

// --verify over the backup directory and its one generation.
void BM_VerifyBackups(benchmark::State& state) {
  Tree& t = TheTree();
  std::FILE* null = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!morvek::VerifyBackups(t.backup.string(), null)) state.SkipWithError("not sound");
    g_verify_all_s = Seconds(start);
  }
  std::fclose(null);
}

void BM_TarGzip(benchmark::State& state) {
  Tree& t = TheTree();
  fs::path out = t.root / "data.tar.gz";
  std::string command = "tar -czf '" + out.string() + "' -C '" + t.data.string() + "' .";
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("tar failed");
    g_tar_s = Seconds(start);
  }
  g_tgz_bytes = fs::file_size(out);
  state.counters["MB/s"] = static_cast<double>(t.data_bytes) / 1e6 / g_tar_s;
  state.counters["tgz_MB"] = static_cast<double>(g_tgz_bytes) / 1e6;
}

// The copy step of the backup over every database file, pumping after each 1,024 bytes.
void BM_CopyStep(benchmark::State& state) {
  Tree& t = TheTree();
  BenchHost host;
  std::string temp = (t.backup / "qrd.tmp").string();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const auto& e : fs::directory_iterator(t.data))
      morvek::CopyToTemp(host, e.path().string(), temp, e.path().filename().string());
    g_copy_s = Seconds(start);
  }
  fs::remove(temp);
  state.counters["pumps"] = static_cast<double>(host.pumps);
}

// What a sysop sees, side by side in one run: a full backup (an empty backup directory),
// a typical night (after a day of quarn-sim --grow: the bases it changes are compressed,
// the others kept) and a night with nothing changed, each on all the cores this process
// may use and on 2 of them, beside tar with gzip, pigz and zstd over the same directory
// (a column is left out when its tool is missing). [BACKUP] Reuse on, Generations 7, the
// default codec threads. Each figure is the fastest of a few runs (the machine is shared).
struct NightRow {
  std::string what;
  int cores = 0;
  double seconds = 0;
  std::string files;  // compressed / kept
};
std::vector<NightRow> g_nights;
std::map<int, std::map<std::string, double>> g_packers;  // by cores, by packer
double g_week_ratio = 0;                                  // BUDir after a week / one set
int64_t g_grow_now = 1700000000;

struct Packer {
  const char* label;
  const char* tool;     // the program tar needs
  const char* options;  // tar's
};
constexpr Packer kPackers[] = {
    {"tar -czf", "gzip", "-czf"}, {"tar -I pigz", "pigz", "-I pigz -cf"}, {"tar --zstd", "zstd", "--zstd -cf"}};

bool HaveTool(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// The bytes of the files under dir, each inode once.
uint64_t UniqueBytes(const fs::path& dir) {
  std::set<std::pair<dev_t, ino_t>> seen;
  uint64_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st;
    if (lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        seen.insert({st.st_dev, st.st_ino}).second)
      total += static_cast<uint64_t>(st.st_size);
  }
  return total;
}

// A day of a live board added to the data directory, dated a day after the last.
void Grow(Tree& t) {
  g_grow_now += 86400;
  morvek::ChildProcess grow({QUARN_SIM_BIN, "--grow", t.data.string(), "--now",
                             std::to_string(g_grow_now)},
                            1);
  if (!grow.started() || grow.Finish() != 0) std::abort();
}

// The nights' clock: each backup on the night after the last day grown.
platform::FakeClock g_night_clock;

// One backup run; *files: how many files were compressed and kept.
double Night(bool full, std::string* files) {
  BenchHost host;
  g_night_clock.Set(g_grow_now + 3 * 3600);
  morvek::run_state.Reset();
  auto start = std::chrono::steady_clock::now();
  morvek::report::RunRecord night = morvek::BackupNow(host, full);
  double s = Seconds(start);
  int kept = 0;
  for (const auto& f : night.backup_files) kept += f.kept;
  *files = std::to_string(night.backup_files.size() - kept) + " / " + std::to_string(kept);
  return s;
}

void Nights(Tree& t, int cores, int repeats) {
  std::string files;
  double full = 0, typical = 0, nothing = 0;
  std::string full_files, typical_files, nothing_files;
  for (int i = 0; i < repeats; ++i) {
    fs::remove_all(t.backup);
    fs::create_directories(t.backup);
    double s = Night(true, &files);
    if (full == 0 || s < full) full = s, full_files = files;
  }
  for (int i = 0; i < repeats; ++i) {
    double s = Night(false, &files);
    if (nothing == 0 || s < nothing) nothing = s, nothing_files = files;
  }
  for (int i = 0; i < repeats; ++i) {
    Grow(t);
    double s = Night(false, &files);
    if (typical == 0 || s < typical) typical = s, typical_files = files;
  }
  g_nights.push_back({"full backup", cores, full, full_files});
  g_nights.push_back({"typical night", cores, typical, typical_files});
  g_nights.push_back({"nothing changed", cores, nothing, nothing_files});
  for (const Packer& p : kPackers) {
    if (!HaveTool(p.tool)) continue;
    fs::path out = t.root / "data.tar";
    // The database files, as the backup takes them (--grow also writes index files).
    std::string command = "cd '" + t.data.string() + "' && tar " + p.options + " '" +
                          out.string() + "' *.qrd";
    double best = 0;
    for (int i = 0; i < repeats; ++i) {
      auto start = std::chrono::steady_clock::now();
      if (std::system(command.c_str()) != 0) std::abort();
      double s = Seconds(start);
      if (best == 0 || s < best) best = s;
    }
    fs::remove(out);
    g_packers[cores][p.label] = best;
  }
}

void BM_Nights(benchmark::State& state) {
  Tree& t = TheTree();
  morvek::WriteSetting(morvek::section::BACKUP, morvek::key::Reuse, "Yes");
  morvek::WriteSetting(morvek::section::BACKUP, morvek::key::Generations, "7");
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; ++cpu)
    if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), ++n;
  platform::SetClock(&g_night_clock);
  for (auto _ : state) {
    Nights(t, CPU_COUNT(&all), 2);
    // A week of typical nights: what the backup directory then holds against one set.
    for (int n = 0; n < 7; ++n) {
      Grow(t);
      std::string files;
      Night(false, &files);
    }
    g_week_ratio = static_cast<double>(UniqueBytes(t.backup)) /
                   static_cast<double>(DirBytes(t.backup, ".qrz"));
    // On 2 cores: this thread and every thread and child it starts from now on.
    sched_setaffinity(0, sizeof two, &two);
    Nights(t, 2, 2);
    sched_setaffinity(0, sizeof all, &all);
  }
  platform::SetClock(nullptr);
  morvek::WriteSetting(morvek::section::BACKUP, morvek::key::Reuse, "No");
}

BENCHMARK(BM_BackupNowPlain)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackupNowVerified)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackupNowVerifiedGenerations)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_VerifyBackups)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackupNowThreads)->Arg(1)->Arg(2)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TarGzip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyStep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Nights)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_nights.empty()) {
    std::printf("\n%-16s %5s %9s %18s", "night", "cores", "morvek", "compressed / kept");
    for (const Packer& p : kPackers) std::printf(" %12s", p.label);
    std::printf(" %16s\n", "morvek / tar -czf");
    for (const NightRow& row : g_nights) {
      std::printf("%-16s %5d %8.2fs %18s", row.what.c_str(), row.cores, row.seconds,
                  row.files.c_str());
      const auto& packers = g_packers[row.cores];
      for (const Packer& p : kPackers) {
        auto it = packers.find(p.label);
        if (it == packers.end()) std::printf(" %12s", "-");
        else std::printf(" %11.2fs", it->second);
      }
      auto gz = packers.find("tar -czf");
      if (gz != packers.end()) std::printf(" %16.3f", row.seconds / gz->second);
      std::printf("\n");
    }
    std::printf("backup directory after a week of typical nights (7 generations): %.2f times "
                "one set\n",
                g_week_ratio);
  }
  for (const auto& [threads, seconds] : g_threads_s) {
    if (g_tar_s > 0)
      std::printf("CodecThreads %d: verified BackupNow %.2f s, %.2f times tar -czf's %.2f s\n",
                  threads, seconds, seconds / g_tar_s, g_tar_s);
  }
  if (g_plain_s > 0 && g_verified_s > 0 && g_generations_s > 0 && g_tar_s > 0) {
    Tree& t = TheTree();
    std::printf("\ndata %.1f MB, %.1f MB of .qrz, %.1f MB of .tar.gz\n", t.data_bytes / 1e6,
                g_qrz_bytes / 1e6, g_tgz_bytes / 1e6);
    std::printf("BackupNow plain %.2f s, verified %.2f s, verified with generations %.2f s; "
                "tar -czf %.2f s\n",
                g_plain_s, g_verified_s, g_generations_s, g_tar_s);
    std::printf("CPU seconds, all threads: plain %.2f, verified %.2f, with generations %.2f\n",
                g_plain_cpu, g_verified_cpu, g_generations_cpu);
    std::printf("verification: %.1f%% of the verified run's time, %.1f%% of its CPU; "
                "generations add %.1f%% of time\n",
                100.0 * (g_verified_s - g_plain_s) / g_verified_s,
                100.0 * (g_verified_cpu - g_plain_cpu) / g_verified_cpu,
                100.0 * (g_generations_s - g_verified_s) / g_verified_s);
    std::printf("time / tar -czf: plain %.2f, verified %.2f, with generations %.2f; size .qrz / "
                ".tar.gz: %.3f\n",
                g_plain_s / g_tar_s, g_verified_s / g_tar_s, g_generations_s / g_tar_s,
                static_cast<double>(g_qrz_bytes) / g_tgz_bytes);
    if (g_verify_all_s > 0)
      std::printf("--verify of 2 sets: %.2f s\n", g_verify_all_s);
    if (g_copy_s > 0)
      std::printf("copy step with pumping: %.2f s, %.1f%% of the plain backup run\n", g_copy_s,
                  100.0 * g_copy_s / g_plain_s);
  }
  return 0;
}

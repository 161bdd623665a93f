#include "morvek/backup/backup_workers.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <utility>

#include "morvek/backup/backup_step.h"
#include "morvek/backup/backup_support.h"
#include "morvek/host/run_control.h"
#include "platform/dos_path.h"
#include "platform/path_join.h"

namespace morvek {

namespace {

// How often the run's thread lets messages through while it waits for a file.
constexpr auto kPumpInterval = std::chrono::milliseconds(4);

// What a worker's preparation showed, for the run's thread to show in file order.
struct Shown {
  bool box = false;
  std::string text;
  std::string caption;
  BoxIcon icon = BoxIcon::kNone;
  BoxButtons buttons = BoxButtons::kOk;
};

// The host of one file's preparation on a worker: what it shows is queued (the only box
// it can show is the codec's "Failure", answered OK), and it has no messages to pump.
class FileHost : public Host {
 public:
  FileHost(std::mutex& mutex, const std::atomic<bool>& stop) : mutex_(mutex), stop_(stop) {}
  void SetItemText(int id, std::string_view text) override {
    if (id != kStatusId) return;
    std::lock_guard lock(mutex_);
    shown_.push_back({false, std::string(text), {}, BoxIcon::kNone, BoxButtons::kOk});
  }
  BoxAnswer MessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                       BoxButtons buttons) override {
    std::lock_guard lock(mutex_);
    shown_.push_back({true, std::string(text), std::string(caption), icon, buttons});
    return BoxAnswer::kOk;
  }
  void PumpMessages() override {}
  void PumpFor(int) override {}
  void SetWaitCursor(bool) override {}
  bool CancelRequested() override { return stop_.load(std::memory_order_relaxed); }

  // Takes what was shown since the last call; the mutex must be held.
  std::vector<Shown> Take() { return std::exchange(shown_, {}); }

 private:
  std::mutex& mutex_;
  const std::atomic<bool>& stop_;
  std::vector<Shown> shown_;
};

struct Job {
  const BackupFile* file = nullptr;
  std::uint64_t size = 0;  // the bytes it will likely compress
  std::string new_target;
  std::unique_ptr<FileHost> host;
  PreparedFile prepared;
  bool started = false;
  bool done = false;
};

std::uint64_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// The workers and the jobs they take, the largest first; everything here is guarded by
// mutex except what a worker does with the job it took.
class Crew {
 public:
  Crew(std::mutex& mutex, std::vector<Job>& jobs, const std::string& bu_dir, int cores)
      : jobs_(jobs), free_cores_(cores), mutex_(mutex) {
    order_.resize(jobs.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::size_t a, std::size_t b) { return jobs[a].size > jobs[b].size; });
    for (const Job& job : jobs) unstarted_bytes_ += job.size;
    int workers = std::min(cores, static_cast<int>(jobs.size()));
    for (int w = 1; w <= workers; ++w) {
      std::string temp = platform::JoinPath(bu_dir, "qrd" + std::to_string(w) + ".tmp");
      threads_.emplace_back([this, temp] { Work(temp); });
    }
  }
  ~Crew() { Stop(nullptr); }

  // Waits until job is done, at most timeout; the mutex is held by lock.
  bool WaitFor(std::unique_lock<std::mutex>& lock, const Job& job, std::chrono::milliseconds timeout) {
    return changed_.wait_for(lock, timeout, [&] { return job.done; });
  }

  // No job is started any more; waits for those under way, letting host's messages
  // through meanwhile (nullptr: without).
  void Stop(Host* host) {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
    auto under_way = [&] {
      return std::any_of(jobs_.begin(), jobs_.end(),
                         [](const Job& job) { return job.started && !job.done; });
    };
    while (host != nullptr && under_way()) {
      changed_.wait_for(lock, kPumpInterval);
      lock.unlock();
      host->PumpMessages();
      lock.lock();
    }
    lock.unlock();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  void Work(const std::string& temp) {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || next_ == order_.size() || free_cores_ > 0; });
      if (stopping_ || next_ == order_.size()) return;
      Job& job = jobs_[order_[next_++]];
      // Its share of the free cores, by its part of the bytes not started yet.
      int threads = 1;
      if (unstarted_bytes_ > 0) {
        threads = static_cast<int>(static_cast<double>(free_cores_) * static_cast<double>(job.size) /
                                   static_cast<double>(unstarted_bytes_));
      }
      threads = std::clamp(threads, 1, free_cores_);
      unstarted_bytes_ -= job.size;
      free_cores_ -= threads;
      job.started = true;
      lock.unlock();
      // The verification after the compression takes one thread: the others go back.
      int held = threads;
      auto compressed = [&] {
        std::lock_guard<std::mutex> back(mutex_);
        free_cores_ += held - 1;
        held = 1;
        changed_.notify_all();
      };
      PreparedFile prepared =
          PrepareFile(*job.host, *job.file, temp, job.new_target, threads, compressed);
      platform::RemoveFile(temp);
      lock.lock();
      job.prepared = prepared;
      job.done = true;
      free_cores_ += held;
      changed_.notify_all();
    }
  }

  std::vector<Job>& jobs_;
  std::vector<std::size_t> order_;
  std::size_t next_ = 0;
  int free_cores_;
  std::uint64_t unstarted_bytes_ = 0;
  bool stopping_ = false;
  std::mutex& mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
};

void Show(Host& host, const std::vector<Shown>& shown) {
  for (const Shown& s : shown) {
    if (s.box) {
      host.MessageBox(s.text, s.caption, s.icon, s.buttons);
    } else {
      host.ShowStatus(s.text);
    }
  }
}

}  // namespace

BackupTally BackupFilesAtOnce(Host& host, BackupRecord& record, report::Account& account,
                              const std::vector<BackupFile>& files,
                              const std::string& bu_dir, int cores) {
  std::mutex mutex;
  std::atomic<bool> cancel{false};  // the preparations under way stop early
  std::vector<Job> jobs(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    jobs[i].file = &files[i];
    jobs[i].host = std::make_unique<FileHost>(mutex, cancel);
    // What it will likely compress: nothing when it looks unchanged (it then goes after
    // the others, on one thread).
    jobs[i].size = LooksUnchanged(files[i]) ? 0 : SizeOf(files[i].source);
    jobs[i].new_target =
        platform::JoinPath(bu_dir, "qrz" + std::to_string(files[i].number) + ".new");
  }
  BackupTally tally;
  Crew crew(mutex, jobs, bu_dir, std::max(cores, 1));
  std::size_t handled = 0;
  bool stopped = false;
  for (Job& job : jobs) {
    // What the file's preparation shows, as it comes, and messages let through.
    for (;;) {
      std::unique_lock lock(mutex);
      bool done = crew.WaitFor(lock, job, kPumpInterval);
      std::vector<Shown> shown = job.host->Take();
      lock.unlock();
      Show(host, shown);
      if (done) break;
      host.PumpMessages();
    }
    ++handled;
    const BackupFile& file = *job.file;
    const char* skip = job.prepared.skip;
    if (job.prepared.failed) {
      tally.failed = true;
    } else if (!skip) {
      skip = CommitFile(record, account, job.prepared, job.new_target, file);
    }
    if (skip) {
      host.ShowStatus(StatusText(skip, file.name));
      host.Note(StatusText(skip, file.name), platform::Priority::kWarning);
      account.Skipped(file.name, StatusText(skip, file.name));
      tally.skipped.push_back(file.name);
    }
    if (tally.failed || run_state.halt_flag != 0) {
      stopped = true;
      break;
    }
  }
  // Nothing of the files after a halt or failure is kept: their compressions stop early.
  if (stopped) cancel = true;
  crew.Stop(&host);
  // The files after the last one handled leave nothing behind.
  for (std::size_t i = handled; i < jobs.size(); ++i) {
    if (jobs[i].started) platform::RemoveFile(jobs[i].new_target);
  }
  tally.completed = !stopped;
  return tally;
}

}  // namespace morvek

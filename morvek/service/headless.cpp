#include "morvek/service/headless.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>

#include "morvek/backup/backup_check.h"
#include "morvek/backup/backup_run.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/generations.h"
#include "morvek/backup/restore.h"
#include "morvek/host/console_host.h"
#include "morvek/host/run_control.h"
#include "morvek/host/run_notes.h"
#include "morvek/report/ping.h"
#include "morvek/report/report_command.h"
#include "morvek/run/preview_report.h"
#include "morvek/run/run_maintenance.h"
#include "morvek/service/check_data_directory.h"
#include "morvek/service/command_line.h"
#include "morvek/service/conclude.h"
#include "morvek/service/instance_guard.h"
#include "morvek/service/scheduler.h"
#include "morvek/service/service_status.h"
#include "morvek/service/service_texts.h"
#include "morvek/service/settings_check.h"
#include "morvek/settings/directories.h"
#include "morvek/settings/settings.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/journal_stream.h"
#include "platform/profile.h"
#include "platform/service_notify.h"

namespace morvek {

namespace {

// The idle loop wakes this long after the clock's second begins, so that a coarse
// time() has moved on too.
constexpr int kAfterSecondMs = 2;

enum class Mode {
  kScheduler,
  kBackup,
  kRestore,
  kPreview,
  kVerify,
  kListBackups,
  kReport,
  kMailReport
};

// Calendar time that starts at a given moment and then runs at normal speed
// (MORVEK_FAKE_TIME, a test aid); local time and the tick come from the system.
class ShiftedClock : public platform::Clock {
 public:
  ShiftedClock(platform::Clock& real, int64_t start)
      : real_(real), start_(start), tick0_(real.TickCount()) {}
  int64_t Now() override { return start_ + (real_.TickCount() - tick0_) / 1000; }
  std::tm LocalTime(int64_t t) override { return real_.LocalTime(t); }
  uint32_t TickCount() override { return real_.TickCount(); }
  int MsToNextSecond() override {
    return static_cast<int>(1000 - (real_.TickCount() - tick0_) % 1000);
  }

 private:
  platform::Clock& real_;
  int64_t start_;
  uint32_t tick0_;
};

bool ParseSeconds(const char* text, int64_t* out) {
  if (!*text) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

bool SettingsFilePresent() { return platform::IsRegularFile(platform::ProfilePath(kSettingsFile)); }

Mode ModeOf(const CommandLine& cl) {
  if (cl.Has("--backup")) return Mode::kBackup;
  if (cl.Has("--restore")) return Mode::kRestore;
  if (cl.Has("--preview")) return Mode::kPreview;
  if (cl.Has("--verify")) return Mode::kVerify;
  if (cl.Has("--list-backups")) return Mode::kListBackups;
  if (cl.Has("--report")) return Mode::kReport;
  if (cl.Has("--mail-report")) return Mode::kMailReport;
  return Mode::kScheduler;
}

// Sleeps until the clock's next second begins, or a signal arrives: one wake-up a
// second. nanosleep is never restarted after a signal handler, whatever SA_RESTART says.
void WaitForNextSecond() {
  if (ConsoleHost::SignalSeen()) return;
  int ms = platform::CurrentClock().MsToNextSecond() + kAfterSecondMs;
  struct timespec span = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&span, nullptr);
}

void AnnounceSchedule() {
  std::fputs(platform::StandardErrorPrefix(platform::Priority::kNotice), stderr);
  if (run_state.run_once) {
    std::fputs(text::kRunOnceNow, stderr);
  } else if (run_state.event_hour >= 0) {
    std::fprintf(stderr, text::kSystemEventAt, EventTimeText().c_str());
  } else {
    std::fprintf(stderr, "morvek: %s\n", std::string(text::kNoEvent).c_str());
  }
}

// The one-second tick loop: ends when a run posted the quit request or ended the
// program, or at once when a signal comes while no run is busy.
ExitStatus RunTicks(ConsoleHost& host) {
  for (;;) {
    TimerTick(host);
    platform::FeedWatchdog();
    if (host.HasPosted()) {
      NotifyNightRunning();
      host.RunPosted();
      NotifyServiceStatus();
    }
    if (host.ended()) return host.exit_status();
    if (ConsoleHost::SignalSeen() && run_state.busy_flag == 0) return ExitStatus::kDone;
    // After a long run the missed ticks are not made up: the next tick is on the next
    // second.
    WaitForNextSecond();
    if (ConsoleHost::SignalSeen() && run_state.busy_flag == 0) return ExitStatus::kDone;
  }
}

// --backup or --restore between its start and end notes, concluded: the exit status is
// the record's.
ExitStatus Once(ConsoleHost& host, Work work, const std::function<report::RunRecord()>& run) {
  NoteStart(host, work);
  const report::RunRecord record = run();
  NoteEndOf(host, work, record);
  Conclude(host, record);
  return ExitStatusOf(record);
}

// --preview: the maintenance run recorded, its account on standard output.
ExitStatus Preview(ConsoleHost& host, bool json, bool summary) {
  Rehearsal events;
  PreviewBrake brake;
  PreviewReport report;
  const report::RunRecord outcome = RunPreview(host, events, brake, &report.start_time);
  if (!outcome.run_completed) return ExitStatusOf(outcome);
  report.events = &events;
  report.brake = &brake;
  ItemCatalogue items;
  items.Read(events);
  report.items = &items;
  report.summary = summary;
  const std::string out = json ? PreviewJson(report) : PreviewText(report);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? ExitStatus::kDone : ExitStatus::kFailure;
}

// The backup directory as a host path; empty, with the reason on standard error, when it
// is not a directory.
std::string BackupDirectory() {
  std::string bu_dir = ReadDirectory(key::BUDir);
  if (bu_dir.empty()) {
    std::fprintf(stderr, text::kNoBackupDirectorySet, DirectoryShown(key::BUDir).c_str());
    return std::string();
  }
  std::string bu_host = platform::HostPath(bu_dir);
  if (bu_host.empty() || !platform::IsDirectory(bu_host)) {
    std::fputs(platform::StandardErrorPrefix(platform::Priority::kError), stderr);
    std::fprintf(stderr, text::kNoBackupDirectory, bu_dir.c_str());
    return std::string();
  }
  return bu_host;
}

ExitStatus VerifyStatus() {
  std::string bu_host = BackupDirectory();
  if (bu_host.empty()) return ExitStatus::kFailure;
  return VerifyBackups(bu_host, stdout) ? ExitStatus::kDone : ExitStatus::kFailure;
}

ExitStatus ListStatus() {
  std::string bu_host = BackupDirectory();
  if (bu_host.empty()) return ExitStatus::kFailure;
  ListBackups(bu_host, stdout);
  return ExitStatus::kDone;
}

ConsoleOutput OutputFor(const CommandLine& cl) {
  if (cl.Has("--verbose")) return ConsoleOutput::kEvery;
  return ::isatty(STDERR_FILENO) ? ConsoleOutput::kQuietTerminal : ConsoleOutput::kQuiet;
}

}  // namespace

int RunHeadless(const CommandLine& cl) {
  Mode mode = ModeOf(cl);
  // Reads only, and names a missing settings file among the rest.
  if (cl.Has("--check-settings")) return CheckSettingsCommand();
  // Without its settings file a night would do nothing and pass for done: said before
  // anything (the lock file too) is made in the Windows directory.
  if (!SettingsFilePresent()) {
    std::fprintf(stderr, text::kNoSettingsFile, platform::WindowsDirectory().c_str(),
                 platform::WindowsDirectoryFromEnvironment() ? text::kWindowsDirectoryFromWindir
                                                             : text::kWindowsDirectoryDefault);
    return ExitCode(ExitStatus::kFailure);
  }
  if (mode == Mode::kReport) return report::PrintLastReport();
  if (mode == Mode::kMailReport) return report::MailLastReport();
  if (cl.Has("--release-brake")) run_state.release_brake = 1;

  static ShiftedClock* fake_clock = nullptr;
  if (const char* fake = std::getenv("MORVEK_FAKE_TIME"); fake && *fake) {
    int64_t start;
    if (!ParseSeconds(fake, &start)) {
      std::fputs(platform::StandardErrorPrefix(platform::Priority::kError), stderr);
      std::fprintf(stderr, text::kBadFakeTime, fake);
      return ExitCode(ExitStatus::kUsage);
    }
    fake_clock = new ShiftedClock(platform::CurrentClock(), start);
    platform::SetClock(fake_clock);
    // A variable inherited by mistake would move the scheduler's clock: said at once.
    std::fputs(platform::StandardErrorPrefix(platform::Priority::kWarning), stderr);
    std::fprintf(stderr, text::kFakeTimeSet, fake);
    run_state.fake_time = 1;
  }

  if (cl.Has("--from") && !IsGenerationDate(cl.Value("--from")) &&
      !IsBeforeRestoreName(cl.Value("--from"))) {
    std::fputs(platform::StandardErrorPrefix(platform::Priority::kError), stderr);
    std::fprintf(stderr, text::kBadFromDate, cl.Value("--from").c_str());
    return ExitCode(ExitStatus::kUsage);
  }
  // Reading the backups needs neither the data directory nor the server.
  if (mode == Mode::kVerify) return ExitCode(VerifyStatus());
  if (mode == Mode::kListBackups) return ExitCode(ListStatus());

  // Everything that changes files or starts the event holds the lock; a preview only
  // asks the server and reads, so it may run beside the service.
  platform::InstanceLock lock;
  if (mode != Mode::kPreview && TakeInstanceLock(lock) == platform::InstanceLock::Result::kHeld) {
    ReportAnotherInstance(lock);
    return ExitCode(ExitStatus::kAlreadyRunning);
  }

  ConsoleHost::InstallSignalHandlers();
  ConsoleHost host(std::cerr, OutputFor(cl), platform::StandardErrorIsJournal());
  CheckDataDirectory(host);

  switch (mode) {
    case Mode::kBackup:
      return ExitCode(Once(host, Work::kBackup, [&] { return BackupNow(host, cl.Has("--full")); }));
    case Mode::kRestore: {
      const std::string from = cl.Value("--from");
      return ExitCode(Once(host, Work::kRestore, [&] {
        return from.empty() ? RestoreNow(host) : RestoreFrom(host, from);
      }));
    }
    case Mode::kPreview: return ExitCode(Preview(host, cl.Has("--json"), cl.Has("--summary")));
    case Mode::kVerify:
    case Mode::kListBackups:
    case Mode::kScheduler:
    case Mode::kReport:
    case Mode::kMailReport: break;
  }

  // The service says once what would make its nights do less than the settings say (the
  // scheduler says a bad event time itself).
  if (!run_state.run_once)
    for (const std::string& line : SettingsProblems(false))
      host.Note(line, platform::Priority::kWarning);
  StartOfDay(host);
  AnnounceSchedule();
  SetRunOnceFailure(RunOnceFailure::kEndProgram);
  // systemd's Type=notify: started once the scheduler waits.
  NotifyServiceStatus();
  platform::NotifyReady();
  const ExitStatus status = RunTicks(host);
  report::FinishPings(report::kPingGraceMs);
  return ExitCode(status);
}

}  // namespace morvek

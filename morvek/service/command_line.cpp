/*
 * Turns the program's arguments into a CommandLine and prints the help and version texts. One
 * option table serves both the parser and the option list of the help, so an option that parses is
 * also listed. Parsing first settles the special form of the first argument, then hands over to
 * the platform parser, then turns away leftover operands. The help is put together from fixed
 * texts and from tables, some of which take their numbers from the settings code when the help is
 * printed. No option is acted on here: that is left to whoever holds the filled CommandLine.
 */
#include "morvek/service/command_line.h"

#include <cstring>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "morvek/backup/generations.h"
#include "morvek/host/exit_status.h"
#include "morvek/run/brake.h"
#include "morvek/settings/defaults.h"
#include "platform/version.h"

namespace morvek {

namespace {

// The options, in the order of --help. Adding an option is one line here; the code that
// acts on it asks CommandLine::Has or Value for its first spelling.
using platform::kAction;
using platform::kSwitch;
using platform::Option;

// Each row gives the spelling, a second spelling, the name of the value, the option it belongs to,
// the flags and the help text, with nullptr where there is none. For instance --from takes a value
// shown as YYYY-MM-DD and belongs to --restore, while --verbose has the second spelling -v and
// stands alone. -E is an action without kHeadless, unlike --backup or --verify, which is why the
// cron form below spells out -E --headless.
constexpr Option kOptions[] = {
    {"--headless", nullptr, nullptr, nullptr, kHeadless,
     "run without a window: the daily event (a service)"},
    {"-E", nullptr, nullptr, nullptr, kAction, "run the maintenance run once (no backup) and end"},
    {"--backup", nullptr, nullptr, nullptr, kAction | kHeadless,
     "run Run Now > Backup once and end"},
    {"--full", nullptr, nullptr, "--backup", kSwitch,
     "compress every database file, keeping no unchanged backup"},
    {"--restore", nullptr, nullptr, nullptr, kAction | kHeadless,
     "run Run Now > Restore once and end"},
    {"--from", nullptr, "YYYY-MM-DD", "--restore", kSwitch,
     "restore the generation of that date, once all of it verifies and is whole "
     "(or a before-restore-YYYY-MM-DDTHHMM folder: undo that restore)"},
    {"--check-settings", nullptr, nullptr, nullptr, kAction | kHeadless,
     "list what in MORVEK.INI, WIN.INI and the environment would make a night do less "
     "than it says, one line each; exit 0 only when nothing; changes nothing"},
    {"--verify", nullptr, nullptr, nullptr, kAction | kHeadless,
     "check every backup and generation; exit 0 only when all are sound"},
    {"--list-backups", nullptr, nullptr, nullptr, kAction | kHeadless,
     "list the generations: files, size, last check"},
    {"--preview", nullptr, nullptr, nullptr, kAction | kHeadless,
     "list what the maintenance run would send and delete now; change nothing"},
    {"--json", nullptr, nullptr, "--preview", kSwitch,
     "the preview as one JSON document on standard output"},
    {"--summary", nullptr, nullptr, "--preview", kSwitch,
     "the preview's counts per event and its totals only"},
    {"--report", nullptr, nullptr, nullptr, kAction | kHeadless,
     "print the last night's report (and the runs since) as text; end with its status"},
    {"--mail-report", nullptr, nullptr, nullptr, kAction | kHeadless,
     "mail the last run's report to [REPORT] MailTo (the units' OnFailure= hook)"},
    {"--release-brake", nullptr, nullptr, "-E", kSwitch,
     "run once ignoring the safety brake; the run becomes its reference"},
    {"--verbose", "-v", nullptr, nullptr, kSwitch,
     "print every status text, not only starts, ends, summaries"},
    platform::kHelpOption,
    platform::kVersionOption,
};

// Has no line end of its own, because PrintHelp adds one and kProgram carries the same text to the
// parser.
constexpr const char* kUsage = "usage: morvek [-E] [--headless] [OPTION]...";
constexpr platform::ProgramLine kProgram{"morvek", kUsage, kOptions};

// Goes out through fputs, not as a format, so line ends and column spacing here are exactly what
// the user sees.
constexpr const char* kForms =
    "Nightly maintenance of the Vandrel BBS: backups of the database files, purges\n"
    "through the BBS server, the event log.\n"
    "\n"
    "  morvek                      the window; its scheduler runs the daily event\n"
    "  morvek --headless           the same scheduler without a window (a service)\n"
    "  morvek -E --headless        one maintenance run now, then end (cron)\n"
    "  morvek --headless --backup  one backup now, then end\n"
    "  morvek --headless --report  what the last night did, as text\n"
    "Without a display morvek runs headless by itself. Without a window it writes\n"
    "to standard error and answers every box with its safe default (OK, No,\n"
    "Cancel).\n";

// Wrapped by hand like kForms: a longer entry needs its own line breaks and indentation, since
// PrintWrapped is used only for the settings list.
constexpr const char* kEnvironment =
    "Files and environment:\n"
    "  WINDIR   the Windows directory: MORVEK.INI (every setting), WIN.INI (the\n"
    "           DOS drive map) and a copy of the safety brake's morvek.state;\n"
    "           ~/.config/vandrel when it is not set\n"
    "  DDE_DIR  the DDE rendezvous directory shared with the BBS server;\n"
    "           $XDG_RUNTIME_DIR/dde when it is not set, else /tmp/dde-UID\n"
    "  MORVEK_FAKE_TIME  a test aid: the clock starts at these seconds since 1970\n"
    "  NOTIFY_SOCKET, WATCHDOG_USEC  set by systemd: --headless says when it is\n"
    "           ready, its status (next event, last night) and that it lives\n"
    "  JOURNAL_STREAM  set by systemd: when it names standard error, each line\n"
    "           begins with its priority (<3> errors ... <6> progress)\n"
    "  MONITOR_UNIT  set by systemd for --mail-report: the unit that failed\n"
    "  the event log, morvek.log, and the backups are in SYSTEM BUDir of\n"
    "  MORVEK.INI; beside them each run's record: morvek-history.jsonl,\n"
    "  morvek-report.json and the page morvek-report.html; what each backup holds:\n"
    "  morvek-manifest.txt (sha256sum -c checks the .qrz files); earlier nights'\n"
    "  backups: history/YYYY-MM-DD/; the databases a restore replaced:\n"
    "  history/before-restore-YYYY-MM-DDTHHMM/; the last --verify:\n"
    "  morvek-checks.txt; the safety brake's last completed run: morvek.state;\n"
    "  while a backup runs:\n"
    "  qrd<N>.tmp, qrz<N>.new; while a restore runs: <database>.new beside each\n"
    "  database file; the one Morvek per Windows directory: morvek.lock in it (its\n"
    "  process id), else morvek-<hash>.lock in $XDG_RUNTIME_DIR/morvek or\n"
    "  /tmp/morvek-UID\n";

// The settings that no dialog edits, with their defaults.
struct HandSetting {
  // Points at a string literal, so it stays valid however the vector is copied; the help beside it
  // is a std::string because many entries are joined from pieces at run time.
  const char* name;
  std::string help;
};
// Built anew on each call. Most defaults are taken from the constants and functions that define
// them, so the help follows when they change. Those of RetryMinutes (0) and RetryLimit (3) are
// plain words in the strings and have to be edited here as well.
std::vector<HandSetting> HandSettings() {
  // Default-constructed, so its members stand for the defaults in the [SAFETY] entries below.
  const SafetySettings safety;
  // Returns std::string rather than a bare literal so that the + signs around its calls join text;
  // two char pointers cannot be added.
  const auto yes_no = [](bool on) { return std::string(on ? "Yes" : "No"); };
  return {
      {"[BACKUP] Generations",
       "nights kept under history/ (default " + std::to_string(kDefaultGenerations) + "; 0: none)"},
      {"[BACKUP] CodecThreads", "backup threads (default the processors, at most " +
                                    std::to_string(kDefaultCodecThreadsMax) + ")"},
      {"[BACKUP] Reuse",
       "keep the last .qrz of a database file whose bytes did not change (default " +
           yes_no(DefaultYes(section::BACKUP, key::Reuse)) + ")"},
      {"[SAFETY] ClockBrake",
       "hold the purges when the clock reads before the last completed run or more than "
       "MaxGapDays after it (default " +
           yes_no(safety.clock_brake) + ")"},
      {"[SAFETY] MaxGapDays",
       "the days after the last completed run that ClockBrake allows (default " +
           std::to_string(safety.max_gap_days) + ")"},
      {"[SAFETY] BackupBrake",
       "hold the purges when the night's backup skipped a file or failed (default " +
           yes_no(safety.backup_brake) + ")"},
      {"[SAFETY] MaxPurgeShare",
       "hold an event that would remove more than this percent of its base (default " +
           std::to_string(safety.max_purge_share) + ": off)"},
      {"[SCHEDULER] RetryMinutes",
       "start a system event that could not reach the server again after these minutes "
       "(default 0: never)"},
      {"[SCHEDULER] RetryLimit", "at most this many such retries a day (default 3)"},
      {"[REPORT] MailTo", "addresses for each run's report, by sendmail -t (default empty: none)"},
      {"[REPORT] PingURL",
       "a monitor's http(s) URL: GET URL/start as a night begins, then URL, or "
       "URL/<exit status> when it did not complete (default empty: none)"},
      {"[REPORT] MetricsFile",
       "a Prometheus textfile-collector file, written after each run (default empty: none)"},
      {"[REPORT] HistoryNights",
       "the nights the run history keeps and the report page spans (default " +
           std::to_string(DefaultNumber(section::REPORT, key::HistoryNights)) + ")"},
  };
}

// One row of the exit status list in the help.
struct StatusLine {
  ExitStatus status;
  // A text that runs over one line must indent the next by six spaces: two leading blanks, three
  // columns for the number and one blank put the first line's text there.
  const char* meaning;
};
// Rows are printed in this order; the numbers come from ExitCode, so none is written here.
constexpr StatusLine kExitStatuses[] = {
    {ExitStatus::kDone, "done"},
    {ExitStatus::kFailure,
     "failure: codec, a file not read or written, a backup that skipped a\n"
     "      file, found none or does not verify, --verify finding a file not sound,\n"
     "      no MORVEK.INI in the Windows directory, --check-settings finding a fault"},
    {ExitStatus::kUnreachable, "the BBS server could not be reached or was lost in the run"},
    {ExitStatus::kHalted, "halted (a stop request while a run was busy)"},
    {ExitStatus::kRestoreRefused, "restore refused because the BBS server runs"},
    {ExitStatus::kAlreadyRunning, "another Morvek runs on the same Windows directory"},
    {ExitStatus::kBrakeHeld, "purges held by the safety brake"},
    {ExitStatus::kUsage, "usage: an unknown option or options that do not go together"},
};

constexpr const char* kReadOn =
    "Read on in morvek(1) and in sysop.md (docs/ of the source, share/doc/morvek\n"
    "when installed).\n";

}  // namespace

// Returns true only when the platform parser accepted the arguments and no operand was left over.
// After a false result, out may already have been filled in part or whole, so callers must go by
// the return value.
bool ParseCommandLine(int argc, char** argv, CommandLine* out) {
  // The pointers are copied so that the first argument can be replaced without touching the
  // caller's argv. The copy holds exactly argc entries, without the null pointer that closes argv.
  std::vector<const char*> args(argv, argv + argc);
  // The first argument counts as -E when it begins with it, whatever follows ("-Enow").
  if (argc > 1 && std::string_view(args[1]).starts_with("-E")) args[1] = "-E";
  // Comes after the replacement above, so "-Enow" arrives as plain "-E". Only the first argument
  // is treated so: in "morvek --headless -Enow" the last word reaches the parser unchanged. The
  // platform:: prefix keeps the call from naming this function itself.
  if (!platform::ParseCommandLine(kProgram, argc, args.data(), out)) return false;
  // The program takes no operands, so a stray word is refused in the same words as a mistyped
  // option. With several left over, only the first is named.
  if (!out->Operands().empty())
    return platform::Refuse(kProgram, "unknown option '" + out->Operands().front() + "'");
  return true;
}

// Writes to the stream it is given and leaves it open.
void PrintHelp(std::FILE* to) {
  std::fprintf(to, "%s\n\n", kUsage);
  std::fputs(kForms, to);
  std::fputs("\nOptions:\n", to);
  platform::PrintOptions(to, kOptions);
  std::fputc('\n', to);
  std::fputs(kEnvironment, to);
  std::fputs("\nSettings without a dialog (MORVEK.INI, edited by hand):\n", to);
  // The vector returned by HandSettings lives until the loop ends, so the references into it stay
  // good.
  for (const HandSetting& s : HandSettings()) platform::PrintWrapped(to, s.name, s.help);
  std::fputc('\n', to);
  std::fputs("Exit status:\n", to);
  // The number is padded on the right to three columns, which keeps the meanings aligned for codes
  // of one to three digits.
  for (const StatusLine& l : kExitStatuses)
    std::fprintf(to, "  %-3d %s\n", ExitCode(l.status), l.meaning);
  std::fputc('\n', to);
  std::fputs(kReadOn, to);
}

// Needs the platform:: prefix, since the bare name would find this one-argument function first.
void PrintVersion(std::FILE* to) { platform::PrintVersion("morvek", to); }

}  // namespace morvek

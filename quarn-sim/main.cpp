// quarn-sim: the stand-in BBS server. Serves a data directory over DDE, makes sample
// data, grows it by a day of a live board, and prints counts or records of it.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/count.h"
#include "platform/version.h"
#include "quarn-sim/bbs_data.h"
#include "quarn-sim/generator.h"
#include "quarn-sim/grow.h"
#include "quarn-sim/server.h"
#include "quarn-sim/stats.h"

namespace {

constexpr const char kUsage[] =
    "usage: quarn-sim --data DIR [--journal FILE] [--name SOCKET] [--delay-ms N]\n"
    "                 [--silent] [--refuse] [--exit-after N] [--idle-limit SECONDS]\n"
    "       quarn-sim --generate DIR [--users N] [--messages N] [--files N] [--mail N]\n"
    "                 [--calls N] [--seed S] [--now SECONDS] [--bbs-name TEXT] [--force]\n"
    "       quarn-sim --grow DIR [--users N] [--calls N] [--messages N] [--files N]\n"
    "                 [--mail N] [--seed S] [--now SECONDS]   (the server stopped)\n"
    "       quarn-sim --stats DIR [--now SECONDS]\n"
    "       quarn-sim --print DIR TABLE   (user message file subject library mail call)\n"
    "       quarn-sim --help | --version";

// Printed by --help alone. The counts repeat the initial values in GenerateOptions and
// GrowOptions, so a default changed there has to be changed here by hand.
constexpr const char kDefaults[] =
    "defaults: --users 100 --messages 500 --files 200, mail twice and calls three times\n"
    "the users, --seed 1, --now the current time, --name quarn-sim, --idle-limit 300\n"
    "(a conversation that sends nothing for that many seconds is ended); --grow adds a\n"
    "day before --now: --users 3 --calls 40 --messages 60 --files 5 --mail 20\n";

using platform::kAction;
using platform::kSwitch;

// The fourth column names the modes a switch goes with; the kAction rows are the modes themselves,
// which main tells apart by name. A new switch needs a row here and a branch in main's loop, which
// passes over a name it has no branch for.
constexpr platform::Option kOptions[] = {
    {"--data", nullptr, "DIR", nullptr, kAction, "serve the BBS data in DIR over DDE"},
    {"--generate", nullptr, "DIR", nullptr, kAction, "make a sample BBS in DIR"},
    {"--grow", nullptr, "DIR", nullptr, kAction,
     "add a day of a live board to DIR (the server stopped)"},
    {"--stats", nullptr, "DIR", nullptr, kAction, "print the counts of the bases in DIR"},
    {"--print", nullptr, "DIR", nullptr, kAction,
     "print the records of TABLE (user message file subject library mail call)"},
    {"--journal", nullptr, "FILE", "--data", kSwitch, "append every command and request"},
    {"--name", nullptr, "SOCKET", "--data", kSwitch, "the server's name on the bus"},
    {"--delay-ms", nullptr, "N", "--data", kSwitch, "wait N ms before each answer"},
    {"--silent", nullptr, nullptr, "--data", kSwitch, "answer nothing"},
    {"--refuse", nullptr, nullptr, "--data", kSwitch, "answer every command ACK -"},
    {"--exit-after", nullptr, "N", "--data", kSwitch, "end after N commands and requests"},
    {"--idle-limit", nullptr, "SECONDS", "--data", kSwitch,
     "end a conversation that sends nothing for that long"},
    {"--users", nullptr, "N", "--generate --grow", kSwitch, "callers to make"},
    {"--messages", nullptr, "N", "--generate --grow", kSwitch, "messages to make"},
    {"--files", nullptr, "N", "--generate --grow", kSwitch, "file records to make"},
    {"--mail", nullptr, "N", "--generate --grow", kSwitch, "mail to make"},
    {"--calls", nullptr, "N", "--generate --grow", kSwitch, "call-log entries to make"},
    {"--seed", nullptr, "S", "--generate --grow", kSwitch, "the seed of the data"},
    {"--bbs-name", nullptr, "TEXT", "--generate", kSwitch, "the board's name"},
    {"--force", nullptr, nullptr, "--generate", kSwitch,
     "replace the keys WIN.INI, QUARN.INI and VANDREL.INI already have (kept without it)"},
    {"--now", nullptr, "SECONDS", "--generate --grow --stats", kSwitch,
     "the time the data is made or counted at"},
    platform::kHelpOption,
    platform::kVersionOption,
};

constexpr platform::ProgramLine kProgram{"quarn-sim", kUsage, kOptions};

// Returns the bad-command-line status, so that a caller can refuse and leave in one return
// statement.
int Usage(const std::string& fault) {
  platform::Refuse(kProgram, fault);
  return platform::kExitUsage;
}

// A failure of the work itself: one line, status 1.
int Fail(const std::string& message) {
  std::fprintf(stderr, "quarn-sim: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Settles the mode first, then turns the switches into option structs, and only then touches the
// data directory, so a bad number is refused before any work starts. Each mode returns from its
// own block; --stats and --print share the code at the end.
int main(int argc, char** argv) {
  platform::CommandLine cl;
  if (!platform::ParseCommandLine(kProgram, argc, argv, &cl)) return platform::kExitUsage;
  // Answered before a mode is looked for, so --help and --version work without one.
  if (cl.Has("--help")) {
    std::printf("%s\n%s\nOptions:\n", kUsage, kDefaults);
    platform::PrintOptions(stdout, kOptions);
    std::printf("\nExit status: 0 done, 1 a failure, 64 a bad command line.\n");
    return 0;
  }
  if (cl.Has("--version")) {
    platform::PrintVersion("quarn-sim", stdout);
    return 0;
  }
  const platform::Option* action = cl.Action();
  if (!action) return Usage("a mode is needed: --data, --generate, --grow, --stats or --print");
  const std::string mode = action->name;
  const std::string dir = cl.Value(mode);
  std::string table;
  // The directory is the value of --print itself, so in "--print DIR user" only "user" is an
  // operand. The other modes take no operand at all.
  if (mode == "--print") {
    if (cl.Operands().size() != 1) return Usage("--print needs a data directory and a table");
    table = cl.Operands().front();
  } else if (!cl.Operands().empty()) {
    return Usage("unexpected '" + cl.Operands().front() + "'");
  }
  // A count option's value, or an exit status when it is not a number up to max.
  int64_t number = 0;
  // Looks the value up by option name, so the name passed must be that of the option being
  // handled. With max 86400 and low 1, as for --idle-limit, "0" is refused and "1" is stored in
  // number.
  auto count = [&](const char* name, int64_t max, int64_t low = 0) -> int {
    const std::optional<int64_t> n = platform::ParseCount(cl.Value(name), max);
    if (!n || *n < low)
      return Usage(std::string(name) + " takes a number from " + std::to_string(low) + " to " +
                   std::to_string(max) + ", not \"" + cl.Value(name) + "\"");
    number = *n;
    return 0;
  };

  // All three structs are filled whatever the mode is, and the mode's block below uses just its
  // own.
  quarn::ServeOptions serve;
  serve.dir = dir;
  quarn::GenerateOptions generate;
  generate.dir = dir;
  quarn::GrowOptions grow;
  grow.dir = dir;
  // Stays -1 without --now, which Generate and Grow take as the clock's time.
  int64_t now = -1;
  for (const platform::Occurrence& given : cl.Given()) {
    const std::string option = given.option->name;
    int status = 0;
    if (option == "--journal") {
      serve.journal = given.value;
    } else if (option == "--name") {
      serve.socket_name = given.value;
    } else if (option == "--delay-ms") {
      // The single = is meant: status keeps count's result, and the value is stored only when that
      // is 0. The check at the end of the loop body then returns any other status.
      if (!(status = count("--delay-ms", 600000))) serve.delay_ms = static_cast<int>(number);
    } else if (option == "--exit-after") {
      if (!(status = count("--exit-after", int64_t{1} << 31))) serve.exit_after = number;
    } else if (option == "--idle-limit") {
      if (!(status = count("--idle-limit", 86400, 1))) serve.idle_limit_s = number;
    } else if (option == "--silent") {
      serve.silent = true;
    } else if (option == "--refuse") {
      serve.refuse = true;
    } else if (option == "--users" || option == "--messages" || option == "--files" ||
               option == "--mail" || option == "--calls") {
      // The limit of 10000000 keeps the cast to 32 bits exact. For --generate, mail and calls
      // differ from the rest: left out they stay -1 and follow the number of users, while a given
      // 0 means none.
      if ((status = count(given.option->name, 10000000))) return status;
      uint32_t v = static_cast<uint32_t>(number);
      if (option == "--users") generate.users = grow.users = v;
      if (option == "--messages") generate.messages = grow.messages = v;
      if (option == "--files") generate.files = grow.files = v;
      if (option == "--mail") generate.mail = grow.mail = v;
      if (option == "--calls") generate.calls = grow.calls = v;
    } else if (option == "--seed") {
      // The limit is 1844674407370955161, which still fits the signed 64-bit number that count
      // works with.
      if (!(status = count("--seed", static_cast<int64_t>(UINT64_MAX / 10))))
        generate.seed = grow.seed = static_cast<uint64_t>(number);
    } else if (option == "--bbs-name") {
      generate.bbs_name = given.value;
    } else if (option == "--force") {
      generate.force = true;
    } else if (option == "--now") {
      // The largest signed 32-bit value, 2147483647, is the latest time accepted.
      if (!(status = count("--now", 0x7FFFFFFF))) now = number;
    }
    if (status) return status;
  }
  std::string error;

  // The server's own result becomes the exit status.
  if (mode == "--data") return quarn::Serve(serve);
  if (mode == "--generate") {
    generate.now = now;
    std::string summary;
    if (!quarn::Generate(generate, &summary, &error)) return Fail(error);
    std::printf("%s\n", summary.c_str());
    return 0;
  }
  if (mode == "--grow") {
    grow.now = now;
    std::string summary;
    if (!quarn::Grow(grow, &summary, &error)) return Fail(error);
    std::printf("%s\n", summary.c_str());
    return 0;
  }
  // Only --stats and --print get this far, and both work from the opened bases.
  quarn::BbsData data;
  std::string warnings;
  if (!data.Open(dir, false, &error, &warnings)) return Fail(error);
  // Warnings do not stop the run. They go to stderr so that output sent to a file or a pipe holds
  // nothing but the counts or records.
  if (!warnings.empty()) std::fprintf(stderr, "quarn-sim: %s", warnings.c_str());
  if (mode == "--stats") {
    // The bases keep time in the server's unit, so calendar seconds are converted before Stats
    // compares them with record dates.
    uint32_t server_now = morvek::ServerTime(now >= 0 ? now : platform::Now());
    std::fputs(quarn::Stats(data, server_now).c_str(), stdout);
    return 0;
  }
  std::string out;
  // The table name is checked here and not with the other arguments, so a directory that cannot be
  // opened is reported first, with status 1. A wrong name counts as a bad command line. The text
  // is gathered whole in out, so nothing reaches stdout when Dump fails.
  if (!quarn::Dump(data, table, &out)) return Usage("unknown table " + table);
  std::fputs(out.c_str(), stdout);
  return 0;
}

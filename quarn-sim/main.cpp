// quarn-sim: the stand-in BBS server. Serves a data directory over DDE, makes sample
// data, grows it by a day of a live board, and prints counts or records of it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/version.h"
#include "quarn-sim/bbs_data.h"
#include "quarn-sim/generator.h"
#include "quarn-sim/grow.h"
#include "quarn-sim/server.h"
#include "quarn-sim/stats.h"

namespace {

// Goes to stdout for --help and to stderr when no argument is given. The defaults named here
// repeat the initializers in GenerateOptions and GrowOptions, so a change there needs one here.
constexpr const char kUsage[] =
    "usage: quarn-sim --data DIR [--journal FILE] [--name SOCKET] [--delay-ms N]\n"
    "                 [--silent] [--refuse] [--exit-after N] [--idle-limit SECONDS]\n"
    "       quarn-sim --generate DIR [--users N] [--messages N] [--files N] [--mail N]\n"
    "                 [--calls N] [--seed S] [--now SECONDS] [--bbs-name TEXT]\n"
    "       quarn-sim --grow DIR [--users N] [--calls N] [--messages N] [--files N]\n"
    "                 [--mail N] [--seed S] [--now SECONDS]   (the server stopped)\n"
    "       quarn-sim --stats DIR [--now SECONDS]\n"
    "       quarn-sim --print DIR TABLE   (user message file subject library mail call)\n"
    "       quarn-sim --help | --version\n"
    "defaults: --users 100 --messages 500 --files 200, mail twice and calls three times\n"
    "the users, --seed 1, --now the current time, --name quarn-sim, --idle-limit 300\n"
    "(a conversation that sends nothing for that many seconds is ended); --grow adds a\n"
    "day before --now: --users 3 --calls 40 --messages 60 --files 5 --mail 20\n";

// Writes the message and returns the exit status: 2 for a usage error, 1 for a failure.
int Fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "quarn-sim: %s\n", message.c_str());
  return status;
}

// Accepts plain decimal digits only, with no sign, space or prefix, and leaves *value alone on
// failure.
bool ParseNumber(std::string_view text, uint64_t max, uint64_t* value) {
  // Nineteen digits stay below 2^64, so the sum cannot overflow before it is compared with max.
  // Leading zeros count towards the limit.
  if (text.empty() || text.size() > 19) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  *value = v;
  return true;
}

// A cursor over the arguments after the program name. Each read moves it on, so main sees every
// argument once, in order.
class Args {
 public:
  Args(int argc, char** argv) : args_(argv + 1, argv + argc) {}
  bool Done() const { return next_ >= args_.size(); }
  // Must not be called when Done() is true, as there is no bounds check; Value makes that check
  // for its callers.
  std::string Take() { return args_[next_++]; }
  // The value after option `name`; false with *error set when it is missing.
  bool Value(const std::string& name, std::string* out, std::string* error) {
    if (Done()) {
      *error = name + " needs a value";
      return false;
    }
    *out = Take();
    return true;
  }
  // The argument is used up even when it is not a valid number; *out is then unchanged and *error
  // names the option and its range.
  bool Number(const std::string& name, uint64_t max, uint64_t* out, std::string* error) {
    std::string text;
    if (!Value(name, &text, error)) return false;
    if (!ParseNumber(text, max, out)) {
      *error = name + " takes a number from 0 to " + std::to_string(max) + ", not \"" + text + "\"";
      return false;
    }
    return true;
  }

 private:
  std::vector<std::string> args_;
  size_t next_ = 0;
};

}  // namespace

// Takes the arguments in a fixed order: the mode, its directory, for --print a table, then
// options. Work starts only when all of them have been parsed, so a mistyped option changes
// nothing on disk.
int main(int argc, char** argv) {
  Args args(argc, argv);
  if (args.Done()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string mode = args.Take();
  if (mode == "--help" || mode == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (mode == "--version") {
    platform::PrintVersion("quarn-sim", stdout);
    return 0;
  }
  std::string dir, error;
  // The mode is checked before its directory is taken, so a wrong word is reported as an unknown
  // mode and not as an option without a value.
  if (mode != "--data" && mode != "--generate" && mode != "--grow" && mode != "--stats" &&
      mode != "--print") {
    return Fail("unknown mode " + mode + " (see --help)");
  }
  if (!args.Value(mode, &dir, &error)) return Fail(error);

  // The settings of all three modes are prepared here because the one loop below fills them; only
  // those of the chosen mode are used.
  quarn::ServeOptions serve;
  serve.dir = dir;
  quarn::GenerateOptions generate;
  generate.dir = dir;
  quarn::GrowOptions grow;
  grow.dir = dir;
  std::string table;
  // Stays -1 without --now, which Generate, Grow and --stats take to mean the clock's time.
  int64_t now = -1;
  if (mode == "--print") {
    // The message from Value is replaced, since the directory was given and it is the table that
    // is missing.
    if (!args.Value("--print", &table, &error)) return Fail("--print needs a data directory and a table");
  }
  while (!args.Done()) {
    std::string option = args.Take();
    uint64_t n = 0;
    // An option counts only together with its mode; with any other it falls through to the last
    // branch, so --stats DIR --seed 1 is refused as unknown.
    bool serving = mode == "--data", generating = mode == "--generate", growing = mode == "--grow";
    if (serving && option == "--journal") {
      if (!args.Value(option, &serve.journal, &error)) return Fail(error);
    } else if (serving && option == "--name") {
      if (!args.Value(option, &serve.socket_name, &error)) return Fail(error);
    } else if (serving && option == "--delay-ms") {
      if (!args.Number(option, 600000, &n, &error)) return Fail(error);
      serve.delay_ms = static_cast<int>(n);
    } else if (serving && option == "--exit-after") {
      // The limit is 2147483648, written as unsigned because a signed int cannot hold it; the
      // field it goes to has 64 bits.
      if (!args.Number(option, 1u << 31, &n, &error)) return Fail(error);
      serve.exit_after = static_cast<int64_t>(n);
    } else if (serving && option == "--idle-limit") {
      if (!args.Number(option, 86400, &n, &error)) return Fail(error);
      // Number accepts 0, so the lower bound needs its own check.
      if (n == 0) return Fail("--idle-limit takes a number from 1 to 86400, not \"0\"");
      serve.idle_limit_s = static_cast<int64_t>(n);
    } else if (serving && option == "--silent") {
      serve.silent = true;
    } else if (serving && option == "--refuse") {
      serve.refuse = true;
    } else if ((generating || growing) &&
               (option == "--users" || option == "--messages" || option == "--files" ||
                option == "--mail" || option == "--calls")) {
      if (!args.Number(option, 10000000, &n, &error)) return Fail(error);
      // The limit of 10000000 makes this narrowing lossless.
      uint32_t v = static_cast<uint32_t>(n);
      // Set in both structs, as only one of them will be used. An option not given keeps each
      // mode's own default: 100 users for --generate, 3 for --grow.
      if (option == "--users") generate.users = grow.users = v;
      if (option == "--messages") generate.messages = grow.messages = v;
      if (option == "--files") generate.files = grow.files = v;
      if (option == "--mail") generate.mail = grow.mail = v;
      if (option == "--calls") generate.calls = grow.calls = v;
    } else if ((generating || growing) && option == "--seed") {
      // The limit is 1844674407370955161, itself nineteen digits long, so ParseNumber can read
      // every value up to it.
      if (!args.Number(option, UINT64_MAX / 10, &generate.seed, &error)) return Fail(error);
      grow.seed = generate.seed;
    } else if (generating && option == "--bbs-name") {
      if (!args.Value(option, &generate.bbs_name, &error)) return Fail(error);
    } else if ((generating || growing || mode == "--stats") && option == "--now") {
      if (!args.Number(option, 0x7FFFFFFF, &n, &error)) return Fail(error);
      now = static_cast<int64_t>(n);
    } else {
      return Fail("unknown option " + option + " for " + mode + " (see --help)");
    }
  }

  // The server's result becomes the exit status of the process.
  if (mode == "--data") return quarn::Serve(serve);
  if (mode == "--generate") {
    generate.now = now;
    std::string summary;
    // Status 1 sets a failure of the work itself apart from a usage error, which exits with 2.
    if (!quarn::Generate(generate, &summary, &error)) return Fail(error, 1);
    std::printf("%s\n", summary.c_str());
    return 0;
  }
  if (mode == "--grow") {
    grow.now = now;
    std::string summary;
    if (!quarn::Grow(grow, &summary, &error)) return Fail(error, 1);
    std::printf("%s\n", summary.c_str());
    return 0;
  }
  // Only --stats and --print get this far; both read the directory and write to stdout.
  quarn::BbsData data;
  std::string warnings;
  if (!data.Open(dir, false, &error, &warnings)) return Fail(error, 1);
  // Sent to stderr so that the output on stdout holds nothing but counts or records.
  if (!warnings.empty()) std::fprintf(stderr, "quarn-sim: %s", warnings.c_str());
  if (mode == "--stats") {
    // Converted the same way as in Grow, so the same --now means the same moment in both modes.
    uint32_t server_now = morvek::ServerTime(now >= 0 ? now : platform::Now());
    std::fputs(quarn::Stats(data, server_now).c_str(), stdout);
    return 0;
  }
  std::string out;
  // The table name is checked only here, after the directory has been opened, so a bad directory
  // is reported first. It still exits with 2, being a wrong argument.
  if (!quarn::Dump(data, table, &out)) return Fail("unknown table " + table);
  std::fputs(out.c_str(), stdout);
  return 0;
}

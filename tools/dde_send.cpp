// dde-send: one DDE conversation from the shell.
//   dde-send SERVICE TOPIC (--execute CMD | --request ITEM [--format N]) [--wait S] ...
// Actions run in order in one conversation; --format and --wait apply to the action
// before them. Prints one line per action: "ACK +", "ACK -", "DATA <text>", "TIMEOUT".
// Exit status: 0 when the conversation opened, 2 when no server answered, 1 for a refused
// bus directory, 64 for a bad command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/count.h"
#include "platform/dde_bus.h"
#include "platform/version.h"

namespace bus = platform::dde;

namespace {

constexpr int kDefaultWait = 5;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Action {
  bool execute = false;
  std::string text;  // command or item
  int format = bus::kCfText;
  int wait = kDefaultWait;
};

constexpr const char* kUsage =
    "usage: dde-send SERVICE TOPIC (--execute CMD | --request ITEM [--format N])"
    " [--wait S] ...\n"
    "       dde-send --help | --version";

constexpr platform::Option kOptions[] = {
    {"--execute", nullptr, "CMD", nullptr, platform::kSwitch,
     "send CMD; prints \"ACK +\" or \"ACK -\""},
    {"--request", nullptr, "ITEM", nullptr, platform::kSwitch,
     "ask for ITEM; prints \"DATA <text>\""},
    {"--format", nullptr, "N", "--request", platform::kSwitch,
     "the clipboard format of the request before it, default 1"},
    {"--wait", nullptr, "S", nullptr, platform::kSwitch,
     "seconds to wait for the answer to the action before it (default 5); no answer "
     "prints \"TIMEOUT\""},
    platform::kHelpOption,
    platform::kVersionOption,
};

static_assert(bus::kCfText == 1 && kDefaultWait == 5, "--help names these defaults");

constexpr platform::ProgramLine kProgram{"dde-send", kUsage, kOptions};

int Usage(const std::string& why) {
  platform::Refuse(kProgram, why);
  return platform::kExitUsage;
}

int Help() {
  std::printf("%s\n\nOne DDE conversation with SERVICE on TOPIC; the actions run in order.\n\n"
              "Options:\n",
              kUsage);
  platform::PrintOptions(stdout, kOptions);
  std::printf("\nExit status: 0 the conversation opened, 2 no server answered, 1 a refused\n"
              "bus directory, 64 a bad command line. DDE_DIR is the rendezvous directory.\n"
              "See dde-send(1).\n");
  return 0;
}

// The answer to the action just sent: an ACK or DATA for its item, or an ACK of the
// execute form. Late answers to earlier actions are passed over.
bool Answers(const Action& a, const bus::Message& m) {
  if (a.execute) return m.number == bus::kAck && m.ack_of == bus::AckOf::kExecute;
  return (m.number == bus::kData || m.number == bus::kAck) && m.item == a.text;
}

// Runs one action; false when the server ended the conversation or went away.
bool Run(bus::Connection& c, const Action& a) {
  bus::Message out = a.execute ? bus::Message::Execute(a.text)
                               : bus::Message::Request(static_cast<uint16_t>(a.format), a.text);
  if (!c.Send(out)) {
    std::printf("TIMEOUT\n");
    return false;
  }
  int64_t deadline = NowMs() + static_cast<int64_t>(a.wait) * 1000;
  for (;;) {
    int64_t left = deadline - NowMs();
    bus::Message m;
    bus::Connection::Status s = c.Receive(&m, left > 0 ? static_cast<int>(left) : 0);
    if (s == bus::Connection::Status::kEmpty && left <= 0) {
      std::printf("TIMEOUT\n");
      return true;
    }
    if (s == bus::Connection::Status::kClosed) {
      std::printf("TIMEOUT\n");
      std::fprintf(stderr, "dde-send: the server closed the conversation\n");
      return false;
    }
    if (s != bus::Connection::Status::kMessage) continue;
    if (m.number == bus::kTerminate) {
      std::printf("TIMEOUT\n");
      std::fprintf(stderr, "dde-send: the server ended the conversation\n");
      c.Send(bus::Message::Terminate(), 200);
      c.Close();
      return false;
    }
    if (!Answers(a, m)) continue;
    if (m.number == bus::kAck) {
      std::printf("ACK %c\n", (m.status & bus::kAckPositive) ? '+' : '-');
    } else {
      std::printf("DATA %s\n", m.bytes.c_str());
      if (m.status & bus::kDataAckReq) c.Send(bus::Message::AckItem(bus::kAckPositive, ""));
    }
    return true;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  platform::CommandLine cl;
  if (!platform::ParseCommandLine(kProgram, argc, argv, &cl)) return platform::kExitUsage;
  if (cl.Has("--help")) return Help();
  if (cl.Has("--version")) {
    platform::PrintVersion("dde-send", stdout);
    return 0;
  }
  if (cl.Operands().size() < 2) return Usage("SERVICE and TOPIC are needed");
  if (cl.Operands().size() > 2) return Usage("unexpected '" + cl.Operands()[2] + "'");
  const std::string& service = cl.Operands()[0];
  const std::string& topic = cl.Operands()[1];
  std::vector<Action> actions;
  for (const platform::Occurrence& given : cl.Given()) {
    const std::string opt = given.option->name;
    if (opt == "--execute" || opt == "--request") {
      Action a;
      a.execute = opt == "--execute";
      a.text = given.value;
      actions.push_back(a);
    } else if (opt == "--format" || opt == "--wait") {
      if (actions.empty()) return Usage(opt + " must follow --execute or --request");
      bool format = opt == "--format";
      if (format && actions.back().execute) return Usage("--format belongs to --request");
      const std::optional<int64_t> n = platform::ParseCount(given.value, format ? 0xFFFF : 3600);
      if (!n) return Usage(opt + " " + given.value + ": not a number in range");
      (format ? actions.back().format : actions.back().wait) = static_cast<int>(*n);
    }
  }
  if (actions.empty()) return Usage("nothing to send: give --execute or --request");

  std::vector<bus::Answer> answers;
  std::string error;
  if (!bus::Broadcast(service, topic, &answers, &error)) {
    std::fprintf(stderr, "dde-send: %s\n", error.c_str());
    return 1;
  }
  if (answers.empty()) {
    std::fprintf(stderr, "dde-send: no server answered %s/%s\n", service.c_str(), topic.c_str());
    return 2;
  }
  // The last server to answer is the partner, as for dde_client.
  bus::Connection& c = answers.back().connection;
  for (const Action& a : actions) {
    if (!Run(c, a)) return 0;
  }
  std::fflush(stdout);
  if (c.Send(bus::Message::Terminate(), 1000)) {
    bus::Message m;
    while (c.Receive(&m, 1000) == bus::Connection::Status::kMessage && m.number != bus::kTerminate) {
    }
  }
  return 0;
}

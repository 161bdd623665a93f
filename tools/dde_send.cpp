// dde-send: one DDE conversation from the shell.
//   dde-send SERVICE TOPIC (--execute CMD | --request ITEM [--format N]) [--wait S] ...
// Actions run in order in one conversation; --format and --wait apply to the action
// before them. Prints one line per action: "ACK +", "ACK -", "DATA <text>", "TIMEOUT".
// Exit status: 0 when the conversation opened, 2 when no server answered, 1 on a usage
// error or a refused bus directory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dde_bus.h"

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
    " [--wait S] ...\n";

int Usage(const char* why) {
  std::fprintf(stderr, "dde-send: %s\n", why);
  std::fputs(kUsage, stderr);
  return 1;
}

int Help() {
  std::fputs(kUsage, stdout);
  std::printf("\nOne DDE conversation with SERVICE on TOPIC; the actions run in order.\n"
              "  --execute CMD   send CMD; prints \"ACK +\" or \"ACK -\"\n"
              "  --request ITEM  ask for ITEM; prints \"DATA <text>\"\n"
              "  --format N      the clipboard format of the request before it (default %d)\n"
              "  --wait S        seconds to wait for the answer to the action before it\n"
              "                  (default %d); no answer prints \"TIMEOUT\"\n"
              "Exit status: 0 the conversation opened, 2 no server answered, 1 a usage\n"
              "error or a refused bus directory. DDE_DIR is the rendezvous directory.\n"
              "See dde-send(1).\n",
              bus::kCfText, kDefaultWait);
  return 0;
}

bool ParseNumber(const char* s, int lo, int hi, int* out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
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
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    return Help();
  if (argc < 3) return Usage("SERVICE and TOPIC are needed");
  std::string service = argv[1];
  std::string topic = argv[2];
  std::vector<Action> actions;
  for (int i = 3; i < argc; ++i) {
    std::string opt = argv[i];
    if (i + 1 >= argc) return Usage((opt + " needs a value").c_str());
    const char* value = argv[++i];
    if (opt == "--execute" || opt == "--request") {
      Action a;
      a.execute = opt == "--execute";
      a.text = value;
      actions.push_back(a);
    } else if (opt == "--format" || opt == "--wait") {
      if (actions.empty()) return Usage((opt + " must follow --execute or --request").c_str());
      bool format = opt == "--format";
      if (format && actions.back().execute) return Usage("--format belongs to --request");
      int* field = format ? &actions.back().format : &actions.back().wait;
      if (!ParseNumber(value, 0, format ? 0xFFFF : 3600, field)) {
        return Usage((opt + " " + value + ": not a number in range").c_str());
      }
    } else {
      return Usage(("unknown option " + opt).c_str());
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

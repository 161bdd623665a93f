// dde-send against a server of the bus: replies in order, exit status.
#include <stdio.h>
#include <sys/wait.h>

#include "tests/dde/bus_fixture.h"

namespace {

using namespace dde_test;
using bus::Reply;

struct Result {
  // Stays -1 when the shell cannot be started or the command does not exit normally, so such a run
  // matches none of the expected statuses.
  int status = -1;
  std::string out;
};

// The shell splits args, so an item with spaces or parentheses needs single quotes. Standard error
// is dropped: out holds standard output alone.
Result Send(const std::string& args) {
  Result r;
  std::string cmd = std::string(DDE_SEND) + " " + args + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(DdeSend, OneConversationInOrder) {
  BusDir dir;
  Signal acked;
  ThreadServer server("srv", bus::Server::Handlers{
      [](const bus::Peer&, std::string_view c) {
        // No reply at all: with --wait 0 this becomes the TIMEOUT line, and the conversation still
        // carries the request after it.
        if (c == "slow") return Reply::Silent();
        return c == "purgelog(30)" ? Reply::Positive() : Reply::Negative();
      },
      [](const bus::Peer&, std::string_view item, uint16_t format) {
        if (item == "USER Handle id==1" && format == 1) {
          // Ten bytes with a NUL after the fifth: the expected line ends at "Sysop". The ack
          // request is what makes the acknowledgement handler below run.
          return Reply::Value(std::string("Sysop\0junk", 10), bus::kDataResponse | bus::kDataAckReq);
        }
        return Reply::Negative();
      },
      nullptr, [&](const bus::Peer&, uint16_t status, std::string_view) {
        acked.Set(std::to_string(status));
      }});
  // The first request names no format yet gets the value the handler keeps for format 1; the last
  // asks for format 2 and is refused.
  Result r = Send(
      "TEST TEST --execute 'purgelog(30)' --execute 'bad' --request 'USER Handle id==1'"
      " --request Nope --format 1 --execute slow --wait 0 --request 'USER Handle id==1' --format 2");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ACK +\nACK -\nDATA Sysop\nACK -\nTIMEOUT\nACK -\n");
  // The acknowledgement arrives on the server's thread, so it is waited for before its value is
  // read; 32768 is 0x8000, the positive bit alone.
  EXPECT_TRUE(acked.WaitFor());
  EXPECT_EQ(acked.value(), "32768");
}

TEST(DdeSend, ExitStatus) {
  BusDir dir;
  EXPECT_EQ(Send("TEST TEST --execute x").status, 2);  // nobody answers
  ThreadServer server("srv", {});
  EXPECT_EQ(Send("OTHER TEST --execute x").status, 2);
  EXPECT_EQ(Send("TEST TEST --execute x").status, 0);
  const char* usage[] = {"", "TEST", "TEST TEST", "TEST TEST --wait 3 --execute x",
                         "TEST TEST --execute x --format 1", "TEST TEST --request x --wait -1",
                         "TEST TEST --bogus x", "TEST TEST --execute"};
  for (const char* args : usage) EXPECT_EQ(Send(args).status, 64) << args;
  for (const char* help : {"--help", "-h"}) {  // on standard output, and no failure
    const Result r = Send(help);
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_EQ(r.out.rfind("usage: dde-send SERVICE TOPIC", 0), 0u) << r.out;
  }
}

}  // namespace

// dde_client against servers of the bus on their own threads, and against raw peers
// for the faults the server half never makes.
#include "dde/dde_client.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/dde/bus_fixture.h"

namespace {

using namespace dde_test;
using bus::Message;
using bus::Reply;

constexpr uint16_t kParent = 1;

class DdeClientTest : public ::testing::Test {
 protected:
  BusDir dir_;
};

TEST_F(DdeClientTest, NoServer) {
  dde_client c(kParent, "TEST", "TEST");
  EXPECT_EQ(c.ok_flag, 1);
  EXPECT_EQ(c.dde_server, 0);
  EXPECT_EQ(c.dde_window, 0);
  EXPECT_EQ(c.last_message, bus::kInitiate);
  // No wait even with a long time-out: there is nobody to wait for.
  SteppingClock clock;
  ClockScope scope(&clock);
  int64_t before = clock.now();
  EXPECT_EQ(c.execute("purgelog(30)", 30), 0);
  EXPECT_FALSE(c.data("Users", 1, 30));
  EXPECT_EQ(clock.now(), before);
  c.close();
}

// A directory others can write: nothing is sent, and the reason is told, not just "no
// server".
TEST_F(DdeClientTest, RefusedDirectorySendsNothingAndSaysWhy) {
  Signal connected;
  {
    RawServer raw(dir_.path(), "raw", [&](int) { connected.Set(); });
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    ::testing::internal::CaptureStderr();
    dde_client c(kParent, "TEST", "TEST");
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.ok_flag, 1);
    EXPECT_EQ(c.dde_server, 0);
    EXPECT_NE(said.find(dir_.path() + ": writable by other users"), std::string::npos) << said;
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0700), 0);
  }
  EXPECT_FALSE(connected.WaitFor(0));
}

TEST_F(DdeClientTest, NoParentWindowIsNotAttempted) {
  ThreadServer server("srv", {});
  dde_client c(0, "TEST", "TEST");
  EXPECT_EQ(c.ok_flag, 0);
  EXPECT_EQ(c.dde_server, 0);
  EXPECT_EQ(c.execute("x", 1), 0);
}

TEST_F(DdeClientTest, ExecuteIsOneForEveryAnswer) {
  Signal seen;
  ThreadServer server("srv", bus::Server::Handlers{
      [&](const bus::Peer&, std::string_view command) {
        seen.Set(std::string(command));
        return command == "purgelog(30)" ? Reply::Positive() : Reply::Negative();
      },
      nullptr, nullptr, nullptr});
  dde_client c(kParent, "test", "Test");  // names compare without regard to case
  ASSERT_EQ(c.ok_flag, 1);
  ASSERT_NE(c.dde_server, 0);
  ASSERT_NE(c.dde_window, 0);
  EXPECT_EQ(c.ack_flag, 0);
  EXPECT_EQ(c.execute("purgelog(30)", 5), 1);
  EXPECT_EQ(seen.value(), "purgelog(30)");
  EXPECT_EQ(c.last_message, bus::kExecute);
  EXPECT_EQ(c.execute("nonsense", 5), 1);  // refused, still answered
  EXPECT_EQ(c.ack_flag, 0);
  EXPECT_EQ(seen.value(), "nonsense");
}

TEST_F(DdeClientTest, ExecuteWithoutWaitAndWithoutAnswer) {
  Signal seen;
  ThreadServer server("srv", bus::Server::Handlers{
      [&](const bus::Peer&, std::string_view command) {
        seen.Set(std::string(command));
        return Reply::Silent();
      },
      nullptr, nullptr, nullptr});
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);
  SteppingClock clock;
  ClockScope scope(&clock);
  // Wait 0: 1 once sent, no clock read at all.
  int64_t before = clock.now();
  EXPECT_EQ(c.execute("first", 0), 1);
  EXPECT_EQ(clock.now(), before);
  ASSERT_TRUE(seen.WaitFor());
  // No answer: 0 after the wait, measured in clock steps.
  before = clock.now();
  EXPECT_EQ(c.execute("second", 3), 0);
  int64_t waited = clock.now() - before;
  EXPECT_GE(waited, 3);
  EXPECT_LE(waited, 4 + 1);  // the start reading and the one past the bound
}

TEST_F(DdeClientTest, WaitBounds) {
  ThreadServer server("srv", bus::Server::Handlers{});
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);
  SteppingClock clock;
  ClockScope scope(&clock);
  for (int wait_time : {0, 1, 5}) {
    int64_t before = clock.now();
    EXPECT_EQ(c.wait(wait_time), 0);
    int64_t steps = clock.now() - before;
    EXPECT_GE(steps, wait_time + 1) << wait_time;  // cur - start must exceed wait_time
    EXPECT_LE(steps, wait_time + 2) << wait_time;
  }
  // Negative: 0 after the first empty look, even on a clock that stands still.
  clock.stepping = false;
  EXPECT_EQ(c.wait(-1), 0);
}

TEST_F(DdeClientTest, DataBlockIsValueLengthPlusOne) {
  const std::string value(28, 'v');
  Signal acked;
  ThreadServer server("srv", bus::Server::Handlers{
      nullptr,
      [&](const bus::Peer&, std::string_view item, uint16_t format) {
        if (format != bus::kCfText) return Reply::Negative();
        if (item == "plain") return Reply::Value(value, bus::kDataResponse | bus::kDataRelease);
        if (item == "ackreq") return Reply::Value("12", bus::kDataResponse | bus::kDataAckReq);
        return Reply::Negative();
      },
      nullptr,
      [&](const bus::Peer&, uint16_t status, std::string_view item) {
        acked.Set(std::to_string(status) + "/" + std::string(item));
      }});
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);

  dde_block b = c.data("plain", 1, 5);
  ASSERT_TRUE(b);
  EXPECT_EQ(b.size(), 29u);
  EXPECT_EQ(b.data()[28], '\0');
  EXPECT_EQ(b.text(), value);
  EXPECT_EQ(c.data_handle.size(), 32u);  // the server's block: 4-byte header + value
  EXPECT_EQ(c.last_message, bus::kRequest);

  // fAckReq: acknowledged positively, with no item.
  dde_block n = c.data("ackreq", 1, 5);
  ASSERT_TRUE(n);
  EXPECT_EQ(n.text(), "12");
  ASSERT_TRUE(acked.WaitFor());
  EXPECT_EQ(acked.value(), "32768/");

  // Refused (unknown item, other format): the null block, and data_handle cleared.
  EXPECT_FALSE(c.data("unknown", 1, 5));
  EXPECT_FALSE(c.data_handle);
  EXPECT_FALSE(c.data("plain", 2, 5));
}

TEST_F(DdeClientTest, DataWithoutAnswerTimesOut) {
  ThreadServer server("srv", bus::Server::Handlers{
      nullptr, [](const bus::Peer&, std::string_view, uint16_t) { return Reply::Silent(); },
      nullptr, nullptr});
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);
  SteppingClock clock;
  ClockScope scope(&clock);
  int64_t before = clock.now();
  EXPECT_FALSE(c.data("Users", 1, 2));
  EXPECT_LE(clock.now() - before, 4);
}

// Two servers answer: the one later in name order is the partner; the other is ended
// at once, and only the partner's own TERMINATE ends the conversation.
TEST_F(DdeClientTest, TwoServersTheLastIsThePartner) {
  Signal a_got, a_terminated, b_got, b_terminated;
  ThreadServer server_a("a", bus::Server::Handlers{
      [&](const bus::Peer&, std::string_view c) { a_got.Set(std::string(c)); return Reply::Positive(); },
      nullptr, [&](const bus::Peer&) { a_terminated.Set(); }, nullptr});
  ThreadServer server_b("b", bus::Server::Handlers{
      [&](const bus::Peer&, std::string_view c) { b_got.Set(std::string(c)); return Reply::Positive(); },
      nullptr, [&](const bus::Peer&) { b_terminated.Set(); }, nullptr});
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);
  EXPECT_TRUE(a_terminated.WaitFor());
  EXPECT_EQ(c.execute("hello", 5), 1);
  EXPECT_TRUE(c.answered());
  EXPECT_TRUE(b_got.WaitFor());
  EXPECT_EQ(b_got.value(), "hello");
  EXPECT_FALSE(a_got.WaitFor(0));

  // Our close: TERMINATE to b, whose answer ends the conversation.
  uint16_t window = c.dde_window;
  c.close();
  EXPECT_EQ(c.last_message, bus::kTerminate);
  EXPECT_TRUE(b_terminated.WaitFor());
  EXPECT_EQ(c.wait(5), 1);
  EXPECT_EQ(c.dde_server, 0);
  EXPECT_FALSE(c.connected());
  EXPECT_EQ(c.dde_window, window);  // keeps its old value
  EXPECT_EQ(c.execute("after", 0), 0);
}

// A second peer of the same user that answers the initiate and then pushes its own
// DATA is cut off at once: the request gets the partner's answer (a refusal), never
// the pushed value. A server that refuses the initiate is no partner, even when last.
TEST_F(DdeClientTest, OnlyThePartnerIsHeard) {
  Signal hostile_cut;
  RawServer hostile(dir_.path(), "a-hostile", [&](int fd) {
    Message m;
    ReadFrame(fd, &m);
    WriteMessage(fd, Message::AckInitiate("TEST", "TEST"));
    for (int i = 0; i < 50; ++i) {
      if (!WriteMessage(fd, Message::Data(bus::kDataResponse, bus::kCfText,
                                          "LIBRARY Path id==1", std::string("/etc\0", 5))))
        break;
    }
    while (ReadFrame(fd, &m)) {
    }
    hostile_cut.Set();
  });
  ThreadServer partner("b", bus::Server::Handlers{
      nullptr, [](const bus::Peer&, std::string_view, uint16_t) { return Reply::Negative(); },
      nullptr, nullptr});
  RawServer refuser(dir_.path(), "z-refuser", [](int fd) {
    Message m;
    ReadFrame(fd, &m);
    Message no = Message::AckInitiate("TEST", "TEST");
    no.status = 0;
    WriteMessage(fd, no);
    while (ReadFrame(fd, &m)) {
    }
  });
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);
  EXPECT_TRUE(hostile_cut.WaitFor());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(c.data("LIBRARY Path id==1", bus::kCfText, 5));
    EXPECT_TRUE(c.answered());  // the partner's refusal
    EXPECT_TRUE(c.connected());
  }
}

TEST_F(DdeClientTest, ServerEndsTheConversation) {
  Signal got_terminate;
  RawServer raw(dir_.path(), "raw", [&](int fd) {
    Message m;
    ReadFrame(fd, &m);
    WriteMessage(fd, Message::AckInitiate("TEST", "TEST"));
    WriteMessage(fd, Message::Terminate());
    // The client answers our TERMINATE with its own.
    if (ReadFrame(fd, &m) && m.number == bus::kTerminate) got_terminate.Set();
  });
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);
  EXPECT_EQ(c.wait(5), 1);
  EXPECT_EQ(c.dde_server, 0);
  EXPECT_TRUE(got_terminate.WaitFor());
  EXPECT_EQ(c.execute("x", 5), 0);
}

// A server that dies mid-conversation (no TERMINATE) or breaks the protocol: every
// later call returns 0 at once.
TEST_F(DdeClientTest, DeadOrBrokenServer) {
  struct Case {
    const char* what;
    std::string after_initiate;  // bytes the server sends before it stops
    bool close;
  };
  const Case cases[] = {
      {"dies", "", true},
      {"dies mid-frame", std::string("\x10\x00\x00\x00\xE5\x03\x00", 7), true},
      {"oversized frame", std::string("\xFF\xFF\xFF\x00\xE5\x03", 6), false},
      {"malformed data", std::string("\x04\x00\x00\x00\xE5\x03\x00\x00", 8), false},
  };
  for (const Case& k : cases) {
    Signal done, release;
    RawServer raw(dir_.path(), "raw", [&](int fd) {
      Message m;
      ReadFrame(fd, &m);
      WriteMessage(fd, Message::AckInitiate("TEST", "TEST"));
      ReadFrame(fd, &m);  // the request
      WriteBytes(fd, k.after_initiate);
      if (k.close) ::shutdown(fd, SHUT_RDWR);
      done.Set();
      release.WaitFor();
    });
    dde_client c(kParent, "TEST", "TEST");
    ASSERT_NE(c.dde_server, 0) << k.what;
    SteppingClock clock;
    ClockScope scope(&clock);
    EXPECT_FALSE(c.data("Users", 1, 3)) << k.what;
    ASSERT_TRUE(done.WaitFor());
    int64_t before = clock.now();
    c.wait(1);  // takes in the end of the stream or the bad frame
    before = clock.now();
    EXPECT_FALSE(c.connected()) << k.what;  // what the run takes for a lost conversation
    EXPECT_EQ(c.execute("x", 5), 0) << k.what;
    EXPECT_FALSE(c.data("Users", 1, 5)) << k.what;
    EXPECT_FALSE(c.answered()) << k.what;
    EXPECT_EQ(clock.now(), before) << k.what;
    release.Set();
  }
}

// A server that dies while a request waits for it: the wait ends when the connection
// does, not at its time-out (a run would otherwise stand for a minute).
TEST_F(DdeClientTest, ServerDyingDuringAWaitEndsIt) {
  RawServer raw(dir_.path(), "raw", [&](int fd) {
    Message m;
    ReadFrame(fd, &m);
    WriteMessage(fd, Message::AckInitiate("TEST", "TEST"));
    ReadFrame(fd, &m);  // the request
    ::shutdown(fd, SHUT_RDWR);
  });
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);
  SteppingClock clock;
  ClockScope scope(&clock);
  int64_t before = clock.now();
  EXPECT_FALSE(c.data("Users", 1, 3600));
  EXPECT_LT(clock.now() - before, 600);
}

// An execute's ACK that comes after its wait gave up does not answer the request sent
// next: taken as that request's refusal, it would report a user or file as missing.
TEST_F(DdeClientTest, LateExecuteAckDoesNotAnswerARequest) {
  Signal in_execute, release;
  ThreadServer server("srv", bus::Server::Handlers{
      [&](const bus::Peer&, std::string_view) {
        in_execute.Set();
        release.WaitFor();
        return Reply::Positive();
      },
      [](const bus::Peer&, std::string_view item, uint16_t) {
        return Reply::Value(std::string(item));
      },
      nullptr, nullptr});
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);
  SteppingClock clock;
  ClockScope scope(&clock);
  EXPECT_EQ(c.execute("slow", 2), 0);
  ASSERT_TRUE(in_execute.WaitFor());
  release.Set();
  // The clock stands while the answers come, so the wait ends only on a message.
  clock.stepping = false;
  dde_block b = c.data("Users", 1, 2);
  ASSERT_TRUE(b);
  EXPECT_EQ(b.text(), "Users");
}

// A DATA that comes after its request gave up is not the value of the next request.
TEST_F(DdeClientTest, LateDataIsNotTakenForAnotherItem) {
  Signal in_request, release;
  ThreadServer server("srv", bus::Server::Handlers{
      nullptr,
      [&](const bus::Peer&, std::string_view item, uint16_t) {
        if (item == "LIBRARY Path id==1") {
          in_request.Set();
          release.WaitFor();
          return Reply::Value("C:\\ONE");
        }
        return Reply::Value("C:\\TWO");
      },
      nullptr, nullptr});
  dde_client c(kParent, "TEST", "TEST");
  ASSERT_NE(c.dde_server, 0);
  SteppingClock clock;
  ClockScope scope(&clock);
  EXPECT_FALSE(c.data("LIBRARY Path id==1", 1, 2));
  ASSERT_TRUE(in_request.WaitFor());
  release.Set();
  clock.stepping = false;
  dde_block b = c.data("LIBRARY Path id==2", 1, 2);
  ASSERT_TRUE(b);
  EXPECT_EQ(b.text(), "C:\\TWO");
}

int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Conversations that end every way give back every socket.
TEST_F(DdeClientTest, NoSocketOutlivesItsConversation) {
  // The servers run in this process too: their ends count once they have closed them.
  std::mutex mu;
  std::condition_variable cv;
  int ended = 0;
  bus::Server::Handlers count;
  count.terminated = [&](const bus::Peer&) {
    std::lock_guard<std::mutex> lock(mu);
    ++ended;
    cv.notify_all();
  };
  ThreadServer a("a", count);
  ThreadServer b("b", count);
  int before = OpenDescriptors();
  for (int i = 0; i < 3; ++i) {
    dde_client c(kParent, "TEST", "TEST");  // two answers, one partner
    ASSERT_NE(c.dde_server, 0);
    dde_client none(kParent, "NONE", "NONE");
    c.close();
    c.wait(5);  // the partner's TERMINATE destroys the window and its connections
  }
  {
    RawServer raw(dir_.path(), "c-raw", [](int fd) {
      Message m;
      ReadFrame(fd, &m);
      WriteMessage(fd, Message::AckInitiate("TEST", "TEST"));
      WriteBytes(fd, std::string("\x10\x00\x00", 3));  // dies mid-frame
    });
    dde_client c(kParent, "TEST", "TEST");
    c.execute("x", 0);  // 1 or 0, by how far the server got
  }
  std::unique_lock<std::mutex> lock(mu);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return ended == 8; })) << ended;
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(DdeClientTest, DestroyedClientLeavesTheServerClean) {
  Signal terminated;
  ThreadServer server("srv", bus::Server::Handlers{
      nullptr, nullptr, [&](const bus::Peer&) { terminated.Set(); }, nullptr});
  {
    dde_client c(kParent, "TEST", "TEST");
    ASSERT_NE(c.dde_server, 0);
  }
  EXPECT_TRUE(terminated.WaitFor());
}

}  // namespace

// The bus below the client: frames, the rendezvous directory, the broadcast and the
// server half's answers to well- and ill-behaved peers.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "tests/dde/bus_fixture.h"

namespace {

using namespace dde_test;
using bus::Message;

// Builds the whole wire frame, the four-byte length in front included. A refused encoding is only
// recorded as a failure, because the ASSERT macros cannot be used in a function that returns a
// value.
std::string Frame(const Message& m) {
  std::string f;
  EXPECT_TRUE(bus::EncodeFrame(m, &f));
  return f;
}

// The loop variable is unsigned so that bytes from 0x80 up index the table correctly: 0xE4 gives
// 14 and 4, hence "E4". A signed char could shift to a negative index.
std::string Hex(const std::string& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The worked examples of the protocol document, byte for byte.
TEST(DdeFrame, EncodesTheDocumentedBytes) {
  // The length word is little-endian and does not count itself: 0x10 is 16, made of 2 for the
  // message number and 2 + 5 for each text with its length word.
  EXPECT_EQ(Hex(Frame(Message::Initiate("QUARN", "QUARN"))),
            "10 00 00 00 E0 03 05 00 51 55 41 52 4E 05 00 51 55 41 52 4E");
  // The acknowledgement puts a two-byte status between the number and the texts, so the length
  // grows from 16 to 18.
  EXPECT_EQ(Hex(Frame(Message::AckInitiate("QUARN", "QUARN"))),
            "12 00 00 00 E4 03 00 80 05 00 51 55 41 52 4E 05 00 51 55 41 52 4E");
  // A command has no length word of its own and ends with a zero byte: 2 + 14 characters + 1 gives
  // 0x11.
  EXPECT_EQ(Hex(Frame(Message::Execute("[purgelog(30)]"))),
            "11 00 00 00 E8 03 5B 70 75 72 67 65 6C 6F 67 28 33 30 29 5D 00");
  EXPECT_EQ(Hex(Frame(Message::AckExecute(0x8000))), "04 00 00 00 E4 03 00 80");
  EXPECT_EQ(Hex(Frame(Message::Request(1, "USER Handle id==1"))),
            "17 00 00 00 E6 03 01 00 11 00 55 53 45 52 20 48 61 6E 64 6C 65 20 69 64 3D 3D 31");
  // The item has a two-byte length but the value a four-byte one: 2 number + 2 status + 2 format +
  // 2 + 17 item + 4 + 5 value gives 34, or 0x22.
  EXPECT_EQ(Hex(Frame(Message::Data(0x3000, 1, "USER Handle id==1", "Sysop"))),
            "22 00 00 00 E5 03 00 30 01 00 11 00 55 53 45 52 20 48 61 6E 64 6C 65 20 69 64 3D 3D "
            "31 05 00 00 00 53 79 73 6F 70");
  EXPECT_EQ(Hex(Frame(Message::AckItem(0, "USER Handle id==9"))),
            "17 00 00 00 E4 03 00 00 11 00 55 53 45 52 20 48 61 6E 64 6C 65 20 69 64 3D 3D 39");
  EXPECT_EQ(Hex(Frame(Message::Terminate())), "02 00 00 00 E1 03");
}

TEST(DdeFrame, RoundTripsEveryMessage) {
  // The empty texts matter here. An acknowledgement of an execute has nothing after its status,
  // while one for an empty item still carries a zero length word, and the decoder must keep the
  // two apart. The value of 65535 bytes is the largest these tests expect to pass.
  const Message messages[] = {
      Message::Initiate("A", ""),       Message::AckInitiate("Svc", "Top"),
      Message::AckExecute(0),           Message::AckItem(0x8000, "item"),
      Message::AckItem(0x8000, ""),     Message::Execute(""),
      Message::Request(1, "x"),         Message::Data(0x8000, 1, "i", std::string(65535, 'v')),
      Message::Terminate(),
  };
  for (const Message& m : messages) {
    std::string f = Frame(m);
    Message back;
    // DecodeFrame takes the body alone, so the four length bytes are cut off first. The failure
    // text shows only the start of the frame, since one of them is over 65000 bytes long.
    ASSERT_TRUE(bus::DecodeFrame(std::string_view(f).substr(4), &back)) << Hex(f.substr(0, 12));
    EXPECT_EQ(back.number, m.number);
    EXPECT_EQ(back.status, m.status);
    EXPECT_EQ(back.format, m.format);
    EXPECT_EQ(back.service, m.service);
    EXPECT_EQ(back.topic, m.topic);
    EXPECT_EQ(back.item, m.item);
    EXPECT_EQ(back.bytes, m.bytes);
    // Only an acknowledgement has something it answers. It is not sent as a field of its own but
    // follows from how many texts come after the status: none for an execute, one for an item, two
    // for an initiate.
    if (m.number == bus::kAck) {
      EXPECT_EQ(back.ack_of, m.ack_of);
    }
  }
}

TEST(DdeFrame, RefusesWhatDoesNotFit) {
  std::string out;
  // One more than a two-byte length word can state.
  EXPECT_FALSE(bus::EncodeFrame(Message::Request(1, std::string(65536, 'x')), &out));
  // A four-byte length could state this size, so the limit on values is a rule of the bus and not
  // of the field's width.
  EXPECT_FALSE(bus::EncodeFrame(Message::Data(0, 1, "i", std::string(65536, 'x')), &out));
  // The same count passes as a value, but a command also needs its closing zero, which makes
  // 65536.
  EXPECT_FALSE(bus::EncodeFrame(Message::Execute(std::string(65535, 'x')), &out));
  Message unknown;
  unknown.number = 0x3E2;  // ADVISE: not on this bus
  EXPECT_FALSE(bus::EncodeFrame(unknown, &out));
}

TEST(DdeFrame, DecodeRefusesMalformedBodies) {
  struct Case {
    const char* what;
    std::string body;
  };
  // The explicit sizes keep the zero bytes, at which a plain literal would end. Literals such as
  // "\x03" "abc" are split because a hex escape would otherwise take the letters a, b and c as
  // further digits. The two value cases hold two bytes and claim five and one: a length must match
  // what is left exactly, in both directions.
  const Case cases[] = {
      {"empty", std::string()},
      {"unknown number", std::string("\xE2\x03", 2)},
      {"text longer than the frame", std::string("\xE0\x03\x05\x00QU\x00\x00", 8)},
      {"missing topic", std::string("\xE0\x03\x01\x00Q", 5)},
      {"bytes after the topic", std::string("\xE0\x03\x00\x00\x00\x00!", 7)},
      {"terminate with a field", std::string("\xE1\x03\x00", 3)},
      {"execute without its zero", std::string("\xE8\x03" "abc", 5)},
      {"execute empty", std::string("\xE8\x03", 2)},
      {"value length past the end", std::string("\xE5\x03\x00\x00\x01\x00\x00\x00\x05\x00\x00\x00" "ab", 14)},
      {"value length short", std::string("\xE5\x03\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00" "ab", 14)},
      {"ack with half a status", std::string("\xE4\x03\x00", 3)},
      {"ack with three texts", std::string("\xE4\x03\x00\x80\x00\x00\x00\x00\x00\x00", 10)},
      {"request too large", std::string("\xE6\x03\x01\x00\xFF\xFF", 6) + std::string(65536, 'x')},
  };
  for (const Case& c : cases) {
    Message m;
    EXPECT_FALSE(bus::DecodeFrame(c.body, &m)) << c.what;
  }
}

// Each variable is removed before the next source is checked, so the test walks down the fallbacks
// one at a time.
TEST(DdeRendezvous, DirectoryFromTheEnvironment) {
  ::setenv("DDE_DIR", "/somewhere/dde", 1);
  EXPECT_EQ(bus::RendezvousDir(), "/somewhere/dde");
  ::unsetenv("DDE_DIR");
  ::setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
  EXPECT_EQ(bus::RendezvousDir(), "/run/user/7/dde");
  ::unsetenv("XDG_RUNTIME_DIR");
  // The user id in the name keeps the users of one machine apart in the shared /tmp.
  EXPECT_EQ(bus::RendezvousDir(), "/tmp/dde-" + std::to_string(::getuid()));
}

TEST(DdeRendezvous, CreatesPrivateAndRefusesOpenDirectories) {
  BusDir tmp;
  // This subdirectory does not exist yet, so the call below has to create it and choose its mode.
  std::string dir = tmp.path() + "/bus";
  std::string error;
  ASSERT_TRUE(bus::PrepareRendezvousDir(dir, &error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ::chmod(dir.c_str(), 0770);
  EXPECT_FALSE(bus::PrepareRendezvousDir(dir, &error));
  EXPECT_NE(error.find("writable by other users"), std::string::npos) << error;
  ::chmod(dir.c_str(), 0702);
  // Write permission for others alone is enough for a refusal, as it was for the group above.
  EXPECT_FALSE(bus::PrepareRendezvousDir(dir, &error));

  std::string link = tmp.path() + "/link";
  ::chmod(dir.c_str(), 0700);
  ASSERT_EQ(::symlink(dir.c_str(), link.c_str()), 0);
  // The target has mode 0700 again, so the link itself is the only reason left to refuse: the
  // check must not follow it.
  EXPECT_FALSE(bus::PrepareRendezvousDir(link, &error));
  EXPECT_NE(error.find("not a directory"), std::string::npos) << error;

  // Nothing is sent through a refused directory: the server there sees no connection.
  ::chmod(dir.c_str(), 0777);
  std::vector<bus::Answer> answers;
  // A refused directory gives false. A usable one where nobody answers gives true and an empty
  // list, so callers can tell the two apart.
  EXPECT_FALSE(bus::Broadcast("TEST", "TEST", &answers, &error, dir));
  ::chmod(dir.c_str(), 0700);
}

TEST(DdeBroadcast, SkipsStaleSocketsAndOtherServices) {
  // Sets DDE_DIR for the scope, which is how the servers and the broadcast below find the same
  // directory without being given it.
  BusDir dir;
  // A socket file nobody listens on.
  int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = dir.path() + "/a-stale.sock";
  // string::copy writes no terminator. The zeroed structure and the size less one keep the path
  // terminated.
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  // Binding creates the file, and closing the socket does not remove it, so a connection to it is
  // refused afterwards.
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(stale);

  // The constructor opens the socket before it starts the thread, so both servers can be reached
  // as soon as these two lines are done.
  ThreadServer other("b-other", {}, "OTHER", "OTHER");
  ThreadServer mine("c-mine", {});
  std::vector<bus::Answer> answers;
  std::string error;
  // Asked in lower case while the server holds "TEST": names compare without regard to case.
  ASSERT_TRUE(bus::Broadcast("test", "test", &answers, &error)) << error;
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].socket_name, "c-mine.sock");

  // The server replaces a stale socket of its own name, and refuses a live one.
  bus::Server again("c-mine", {});
  // The server named c-mine is still running on its thread, so its socket is live and must not be
  // taken over.
  EXPECT_FALSE(again.Open(&error));
  EXPECT_NE(error.find("another server"), std::string::npos) << error;
  bus::Server replacing("a-stale", {});
  EXPECT_TRUE(replacing.Open(&error)) << error;
}

TEST(DdeBroadcast, ServerThatDoesNotAnswerIsDroppedAfterTheBound) {
  BusDir dir;
  // The second read returns only when the client closes its end. RawServer joins this thread in
  // its destructor, so a broadcast that kept the connection would hang the test.
  RawServer mute(dir.path(), "mute", [](int fd) {
    Message m;
    ReadFrame(fd, &m);
    ReadFrame(fd, &m);  // holds the connection until the client gives up
  });
  std::vector<bus::Answer> answers;
  std::string error;
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(bus::Broadcast("TEST", "TEST", &answers, &error));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(answers.empty());
  // The lower limit shows that the broadcast really waited for the silent peer, with 50 ms of
  // tolerance; the upper one leaves room for a slow machine.
  EXPECT_GE(ms, bus::kInitiateTimeoutMs - 50);
  EXPECT_LT(ms, bus::kInitiateTimeoutMs + 1500);
}

// A connected pair: a raw end for the test and a bus Connection under test.
struct Pair {
  // Both ends are non-blocking. The connection is given the second descriptor, and the destructor
  // here closes only the raw end.
  Pair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    raw = fds[0];
    conn = bus::Connection(fds[1]);
  }
  ~Pair() {
    if (raw >= 0) ::close(raw);
  }
  // A failed ASSERT leaves only this method, not the test that called it. The raw end does not
  // block, so the bytes must fit the socket's buffer in one write.
  void Write(const std::string& bytes) {
    ASSERT_EQ(::write(raw, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int raw = -1;
  bus::Connection conn;
};

TEST(DdeConnection, BadFramesEndTheConnection) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The first four bytes are the length, low byte first: 0x7FFFFFFF, then 256 for a TERMINATE that
  // needs 2, then 1, which cannot hold the two-byte number. In the last case the frame's length is
  // right, but the text claims nine bytes and has two.
  const Case cases[] = {
      {"length beyond any message", std::string("\xFF\xFF\xFF\x7F\xE5\x03", 6)},
      {"length beyond its message", std::string("\x00\x01\x00\x00\xE1\x03", 6)},
      {"length below a message number", std::string("\x01\x00\x00\x00\xE1", 5)},
      {"unknown message", std::string("\x02\x00\x00\x00\x00\x04", 6)},
      {"text longer than its length word allows",
       std::string("\x06\x00\x00\x00\xE0\x03\x09\x00QU", 10)},
  };
  for (const Case& c : cases) {
    Pair p;
    // A good frame and the bad one go out in a single write, so both can already be waiting when
    // the first Receive runs.
    p.Write(Frame(Message::Terminate()) + c.bytes);
    Message m;
    // What came before the bad frame is still handed out.
    EXPECT_EQ(p.conn.Receive(&m, 0), bus::Connection::Status::kMessage) << c.what;
    EXPECT_EQ(p.conn.Receive(&m, 1000), bus::Connection::Status::kClosed) << c.what;
    EXPECT_FALSE(p.conn.is_open()) << c.what;
  }
}

TEST(DdeConnection, PeerThatStopsMidFrame) {
  std::string frame = Frame(Message::Request(1, "Users"));
  {
    // ... and then goes: the end of the stream ends the connection at once.
    Pair p;
    // The frame is 15 bytes long. Seven of them cover the length, the message number and half of
    // the format.
    p.Write(frame.substr(0, 7));
    ::close(p.raw);
    // Marks the raw end as closed, so that the destructor does not close the same number again
    // after it may have been reused.
    p.raw = -1;
    Message m;
    EXPECT_EQ(p.conn.Receive(&m, 5000), bus::Connection::Status::kClosed);
  }
  {
    // ... and stays connected: the frame's bound ends it.
    Pair p;
    p.Write(frame.substr(0, 7));
    Message m;
    // An incomplete frame is not an error yet: the connection stays open and reports that there is
    // no message.
    EXPECT_EQ(p.conn.Receive(&m, 0), bus::Connection::Status::kEmpty);
    // The wait is two seconds longer than the frame's own bound, so the bound has to end it and
    // the result is closed rather than empty.
    EXPECT_EQ(p.conn.Receive(&m, bus::kPartialFrameTimeoutMs + 2000),
              bus::Connection::Status::kClosed);
  }
  {
    // A frame in pieces is assembled.
    Pair p;
    // Not even the length is complete after three bytes, so the connection has to keep them until
    // the rest arrives.
    p.Write(frame.substr(0, 3));
    Message m;
    EXPECT_EQ(p.conn.Receive(&m, 0), bus::Connection::Status::kEmpty);
    p.Write(frame.substr(3));
    ASSERT_EQ(p.conn.Receive(&m, 1000), bus::Connection::Status::kMessage);
    EXPECT_EQ(m.item, "Users");
  }
}

TEST(DdeConnection, SendToAPeerThatDoesNotReadIsBounded) {
  Pair p;
  int small = 4096;
  ::setsockopt(p.conn.fd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  Message big = Message::Data(0, 1, "x", std::string(60000, 'v'));
  bool ok = true;
  // Up to 64 messages of 60000 bytes, some 3.8 million in all, far more than the reduced buffer
  // takes. The loop stops at the first Send that gives up.
  for (int i = 0; i < 64 && ok; ++i) ok = p.conn.Send(big, 100);
  EXPECT_FALSE(ok);
  // A failed Send also closes the connection. After a frame written in part, the peer could no
  // longer find where the next one begins.
  EXPECT_FALSE(p.conn.is_open());
}

// The server half against a raw client.
class DdeServerTest : public ::testing::Test {
 protected:
  int Connect() {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = dir_.path() + "/srv.sock";
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Keeps a silent server from hanging the test: a read gives up after five seconds, and
    // ReadFrame then returns false just as it does at the end of the stream.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
  }
  // Connects and completes the opening exchange, so the caller gets a descriptor with a running
  // conversation and must close it.
  int Initiated() {
    int fd = Connect();
    EXPECT_TRUE(WriteMessage(fd, Message::Initiate("TEST", "TEST")));
    Message m;
    EXPECT_TRUE(ReadFrame(fd, &m));
    EXPECT_EQ(m.number, bus::kAck);
    EXPECT_EQ(m.ack_of, bus::AckOf::kInitiate);
    return fd;
  }

  // The order of these members matters. The directory must be set up before the server opens its
  // socket in it, and since destruction runs backwards, the server's thread is joined before the
  // signal its handler uses and the directory go away.
  BusDir dir_;
  Signal terminated_;
  ThreadServer server_{"srv", bus::Server::Handlers{
      [](const bus::Peer&, std::string_view command) {
        return command == "ok" ? bus::Reply::Positive() : bus::Reply::Negative();
      },
      [](const bus::Peer&, std::string_view item, uint16_t) {
        // 60000 bytes fit the bus limit of 65535 and 70000 do not, so "large" is delivered and
        // "big" has to be refused by the server itself.
        if (item == "large") return bus::Reply::Value(std::string(60000, 'x'));
        return item == "big" ? bus::Reply::Value(std::string(70000, 'x'))
                             : bus::Reply::Value(std::string(item) + "!");
      },
      [this](const bus::Peer&) { terminated_.Set(); },
      nullptr}};
};

TEST_F(DdeServerTest, AnswersAndEndsTheConversation) {
  int fd = Initiated();
  Message m;
  EXPECT_TRUE(WriteMessage(fd, Message::Execute("ok")));
  ASSERT_TRUE(ReadFrame(fd, &m));
  EXPECT_EQ(m.status, bus::kAckPositive);
  EXPECT_TRUE(WriteMessage(fd, Message::Execute("no")));
  ASSERT_TRUE(ReadFrame(fd, &m));
  EXPECT_EQ(m.status, 0);
  EXPECT_TRUE(WriteMessage(fd, Message::Request(1, "Users")));
  ASSERT_TRUE(ReadFrame(fd, &m));
  EXPECT_EQ(m.number, bus::kData);
  EXPECT_EQ(m.item, "Users");
  // The added mark shows that the value came from the request handler and is not just the item
  // sent back.
  EXPECT_EQ(m.bytes, "Users!");
  // A value too large for the bus is refused, never cut short.
  EXPECT_TRUE(WriteMessage(fd, Message::Request(1, "big")));
  ASSERT_TRUE(ReadFrame(fd, &m));
  // A refused request is answered by an acknowledgement that names the item with status 0, in
  // place of a DATA message.
  EXPECT_EQ(m.number, bus::kAck);
  EXPECT_EQ(m.item, "big");
  EXPECT_EQ(m.status, 0);
  EXPECT_TRUE(WriteMessage(fd, Message::Terminate()));
  ASSERT_TRUE(ReadFrame(fd, &m));
  EXPECT_EQ(m.number, bus::kTerminate);
  EXPECT_FALSE(ReadFrame(fd, &m));  // closed
  // The handler runs on the server's thread, so the test waits for its signal instead of reading a
  // flag.
  EXPECT_TRUE(terminated_.WaitFor());
  ::close(fd);
}

// Peers that ask for large values and never read fill their sockets within a few
// answers: each is dropped at once, and another peer's answer never waits for them.
TEST_F(DdeServerTest, APeerThatDoesNotReadHoldsUpNobody) {
  std::vector<int> flooders;
  for (int i = 0; i < 5; ++i) {
    flooders.push_back(Initiated());
    // Thirty answers of 60000 bytes make 1.8 million per peer. The results of the writes are
    // ignored because the server may drop the connection before all requests are sent.
    for (int k = 0; k < 30; ++k) WriteMessage(flooders.back(), Message::Request(1, "large"));
  }
  ::usleep(200000);  // the server is at their requests
  // The time covers connecting and initiating too, so a server held up at any of these steps would
  // show.
  auto start = std::chrono::steady_clock::now();
  int fd = Initiated();
  Message m;
  EXPECT_TRUE(WriteMessage(fd, Message::Request(1, "Users")));
  ASSERT_TRUE(ReadFrame(fd, &m));
  EXPECT_EQ(m.bytes, "Users!");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  for (int f : flooders) {
    // Whole frames already delivered are read first. The loop ends at the close, also when the
    // last frame was cut off in the middle.
    while (ReadFrame(f, &m)) {
    }  // what was sent, then the end: dropped
    ::close(f);
  }
  ::close(fd);
}

TEST_F(DdeServerTest, ClosesOnWrongTopicBadFrameOrMessageBeforeInitiate) {
  Message m;
  int wrong = Connect();
  EXPECT_TRUE(WriteMessage(wrong, Message::Initiate("TEST", "OTHER")));
  // A topic that is not served gets no refusal message: the connection just ends.
  EXPECT_FALSE(ReadFrame(wrong, &m));
  ::close(wrong);

  int early = Connect();
  EXPECT_TRUE(WriteMessage(early, Message::Execute("ok")));
  EXPECT_FALSE(ReadFrame(early, &m));
  ::close(early);

  int bad = Initiated();
  // The length 5 is correct for the number and "abc", so only the missing zero is wrong. The bytes
  // are written raw because EncodeFrame would add it.
  EXPECT_TRUE(WriteBytes(bad, std::string("\x05\x00\x00\x00\xE8\x03" "abc", 9)));  // no zero
  EXPECT_FALSE(ReadFrame(bad, &m));
  EXPECT_TRUE(terminated_.WaitFor());
  ::close(bad);

  // The server goes on serving.
  int good = Initiated();
  ::close(good);
}

TEST_F(DdeServerTest, EndsConnectionsThatNeverInitiate) {
  int idle = Connect();
  char c;
  // recv gives 0 only when the server has closed the connection; the five-second guard would give
  // -1, so the two cannot be confused here.
  EXPECT_EQ(::recv(idle, &c, 1, 0), 0);  // end of stream, before the 5-second guard
  ::close(idle);
}

}  // namespace

// quarn-sim as a program on generated data: every command and item over the bus, each
// checked by reading the files back; the share lock on system.qrd; the fault options;
// a damaged base.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "dde/dde_client.h"
#include "platform/dde_bus.h"
#include "platform/share.h"
#include "quarn-sim/bbs_data.h"
#include "quarn-sim/generator.h"
#include "quarn-sim/le.h"
#include "quarn-sim/records.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quarn;
using quarn_test::SimDir;
using quarn_test::SimProcess;

// Record dates count in minutes, so a span of days is added to or taken from a date as a multiple
// of this.
constexpr uint32_t kDay = kMinutesPerDay;

// The bases as a fresh reading of the files gives them.
struct Snapshot {
  // A constructor cannot use gtest's ASSERT macros, because they return a value from the function;
  // a failed open is therefore only recorded and the test runs on.
  explicit Snapshot(const std::string& dir) {
    std::string error, warnings;
    ok = data.Open(dir, false, &error, &warnings);
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(warnings, "");
  }
  // Hands over the raw record bodies page by page; the callback picks its fields out by offset or
  // decodes the body itself.
  template <typename F>
  void Each(Table t, F f) const {
    for (const Page& p : data.base(t).pages()) {
      for (const std::string& body : p.records) f(body);
    }
  }
  // An unknown id fails the test but still returns a default record, so the caller's later
  // comparisons run without touching a null pointer.
  UserRecord User(uint32_t id) const {
    UserRecord u;
    const std::string* body = data.base(Table::kUser).Find(id);
    EXPECT_NE(body, nullptr) << "user " << id;
    if (body) Decode(*body, &u);
    return u;
  }
  bool ok = false;
  BbsData data;
};

using morvek_test::ReadFile;

// Keyed by file name, so two readings compare equal whatever order the directory is listed in.
// Only the .qrd files count: changed index files go unnoticed here.
std::map<std::string, std::string> Images(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() == ".qrd") out[e.path().filename()] = ReadFile(e.path());
  }
  return out;
}

// gtest builds a new fixture for each test, so a test may delete or damage its data without
// touching another's. The server is a local of the test body and is destroyed before sim_.
class ServerTest : public ::testing::Test {
 protected:
  // 60 users, 400 messages and 150 files. Later checks depend on these numbers: one deletion must
  // leave 399 messages or 149 files.
  void SetUp() override { sim_.Generate(60, 400, 150); }

  // Extra options go after the data and journal arguments. The journal is needed by Execute, which
  // reads its answer from there.
  std::unique_ptr<SimProcess> Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--data", sim_.data(), "--journal", sim_.journal()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto p = std::make_unique<SimProcess>(args);
    EXPECT_TRUE(p->ready());
    return p;
  }

  // Sends one command; the answer as the journal recorded it ("ACK +" / "ACK -").
  std::string Execute(dde_client& c, const std::string& command) {
    // execute gives 1 for a refused command as well as an accepted one, so the return value shows
    // only that an answer came. Which answer it was has to be read from the journal.
    EXPECT_EQ(c.execute(command, 10), 1) << command;
    std::vector<std::string> lines = sim_.JournalLines();
    if (lines.empty()) return "no journal";
    // For [delete(USER,1)] the line must start "EXECUTE, tab, [delete(USER,1)], tab"; the five
    // characters after that are "ACK +" or "ACK -". A command with a control byte is journalled
    // escaped and would not match this prefix.
    std::string prefix = "EXECUTE\t" + command + "\t";
    const std::string& last = lines.back();
    // A last line from some other exchange is returned whole, so the failed comparison in the test
    // shows what was journalled instead.
    if (last.compare(0, prefix.size(), prefix) != 0) return "journal: " + last;
    return last.substr(prefix.size(), 5);
  }

  // The "DATA " prefix keeps an empty value apart from no answer at all. Format 1 is CF_TEXT.
  std::string Request(dde_client& c, const std::string& item, int format = 1) {
    dde_block block = c.data(item, format, 10);
    return block ? "DATA " + std::string(block.text()) : "none";
  }

  SimDir sim_;
};

TEST_F(ServerTest, Items) {
  // The expected values are read from the files before the server starts, so they do not depend on
  // its answers.
  Snapshot before(sim_.data());
  auto server = Start();
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);

  EXPECT_EQ(Request(c, "USER Handle id==1"), "DATA " + before.User(1).handle);
  std::string subject = *before.data.base(Table::kSubject).Find(2);
  EXPECT_EQ(Request(c, "SUBJECT ConfID id==2"),
            "DATA " + std::to_string(Get32(subject, subject::kConference)));
  EXPECT_EQ(Request(c, "LIBRARY Path id==1"), "DATA D:\\FILES\\UPLOADS");
  EXPECT_EQ(Request(c, "LIBRARY Path id==2"), "DATA N:\\");
  FileRecord file;
  Decode(*before.data.base(Table::kFile).Find(5), &file);
  EXPECT_EQ(Request(c, "FILE Name id==5"), "DATA " + file.name);

  // Unknown ids, other formats and other items bring no data.
  EXPECT_EQ(Request(c, "USER Handle id==-1"), "none");
  EXPECT_EQ(Request(c, "USER Handle id==999999"), "none");
  EXPECT_EQ(Request(c, "SUBJECT ConfID id==0"), "none");
  EXPECT_EQ(Request(c, "LIBRARY Path id==9999"), "none");
  EXPECT_EQ(Request(c, "FILE Name id==150000"), "none");
  // The same item was answered above in format 1, so the format alone can be the reason for this
  // refusal.
  EXPECT_EQ(Request(c, "USER Handle id==1", 2), "none");
  EXPECT_EQ(Request(c, "USER Password id==1"), "none");

  std::vector<std::string> lines = sim_.JournalLines();
  // Five answered requests and seven refused ones, journalled in the order sent: index 5 is the
  // first refusal, 10 the wrong format and 11 the unknown item.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "REQUEST\tUSER Handle id==1\tDATA " + before.User(1).handle);
  EXPECT_EQ(lines[5], "REQUEST\tUSER Handle id==-1\tACK -\tunknown id");
  EXPECT_EQ(lines[10], "REQUEST\tUSER Handle id==1\tACK -\tformat 2 is not CF_TEXT");
  EXPECT_EQ(lines[11], "REQUEST\tUSER Password id==1\tACK -\tunknown item");
}

TEST_F(ServerTest, EveryCommandChangesTheFiles) {
  Snapshot before(sim_.data());
  // The same fixed moment the data was generated around, so the ages of the records do not depend
  // on the day the test runs.
  uint32_t now = morvek::ServerTime(SimDir::kNow);
  uint32_t cutoff = now - 200 * kDay;
  size_t calls_kept = 0, read_kept = 0, unread_kept = 0, read_old = 0, unread_old = 0;
  // A record dated exactly at the cutoff counts as kept: the purge takes only strictly older ones.
  before.Each(Table::kCall, [&](const std::string& b) { calls_kept += Get32(b, call::kDate) >= cutoff; });
  before.Each(Table::kMail, [&](const std::string& b) {
    bool old = Get32(b, mail::kDate) < cutoff;
    // The inner conditional picks which counter to raise, so each mail lands in exactly one of
    // four groups: read or unread, old or recent.
    if (b[mail::kRead]) (old ? read_old : read_kept)++;
    else (old ? unread_old : unread_kept)++;
  });
  // Without old mail of both kinds the purges below would have nothing to remove, and the counts
  // would match even if they did nothing.
  ASSERT_GT(read_old, 0u);
  ASSERT_GT(unread_old, 0u);

  auto server = Start();
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);
  // Written as a signed 32-bit number; a value from 2147483648 up would come out negative, as
  // 4294967295 comes out as -1.
  std::string cut = std::to_string(static_cast<int32_t>(cutoff));

  EXPECT_EQ(Execute(c, "[purgelog(" + cut + ")]"), "ACK +");
  // The first argument is the cutoff for read mail, the second for unread. With 1000000000 as the
  // second, the old unread mail has to survive this call.
  EXPECT_EQ(Execute(c, "[purgemail(" + cut + ",1000000000)]"), "ACK +");
  {
    Snapshot s(sim_.data());
    EXPECT_EQ(s.data.base(Table::kCall).count(), calls_kept);
    // The count alone would also match if the wrong calls had been removed, so the date of each
    // survivor is checked too.
    s.Each(Table::kCall, [&](const std::string& b) { EXPECT_GE(Get32(b, call::kDate), cutoff); });
    EXPECT_EQ(s.data.base(Table::kMail).count(), read_kept + unread_kept + unread_old);
  }
  // The arguments change places: now the old unread mail goes, and only the recent mail of both
  // kinds is left.
  EXPECT_EQ(Execute(c, "[purgemail(1000000000," + cut + ")]"), "ACK +");
  EXPECT_EQ(Snapshot(sim_.data()).data.base(Table::kMail).count(), read_kept + unread_kept);

  EXPECT_EQ(Execute(c, "[delete(USER,1)]"), "ACK +");
  // The id is gone after the first deletion, so repeating the command is refused rather than
  // accepted as already done.
  EXPECT_EQ(Execute(c, "[delete(USER,1)]"), "ACK -");
  EXPECT_EQ(Request(c, "USER Handle id==1"), "none");
  EXPECT_EQ(Execute(c, "[delete(message,3)]"), "ACK +");
  EXPECT_EQ(Execute(c, "[delete(subject,2)]"), "ACK +");
  EXPECT_EQ(Request(c, "SUBJECT ConfID id==2"), "none");
  EXPECT_EQ(Execute(c, "[delete(file,4)]"), "ACK +");
  EXPECT_EQ(Request(c, "FILE Name id==4"), "none");

  EXPECT_EQ(Execute(c, "[setflag(2,q)]"), "ACK +");
  // Set as Vip and cleared as VIP: the pair must leave no trace in the flags, so the case of a
  // flag's name must not matter.
  EXPECT_EQ(Execute(c, "[setflag(2,Vip)]"), "ACK +");
  EXPECT_EQ(Execute(c, "[clearflag(2,VIP)]"), "ACK +");
  // 2147483648 is one more than a signed 32-bit number holds; it is accepted here and must read
  // back as kNoExpiry.
  EXPECT_EQ(Execute(c, "[set(USER,2,DayTime=45,DayByte=123456,FileRatio=7,ByteRatio=8,"
                       "Expiration=2147483648)]"),
            "ACK +");
  // Expiration may also be set by itself, without the four other fields.
  EXPECT_EQ(Execute(c, "[set(USER,3,Expiration=" + std::to_string(now + 30 * kDay) + ")]"),
            "ACK +");
  EXPECT_EQ(Execute(c, "[set(USER,999999,Expiration=5)]"), "ACK -");

  Snapshot after(sim_.data());
  EXPECT_EQ(after.data.base(Table::kUser).Find(1), nullptr);
  // Exactly one fewer, although the deletion was sent twice: the refused repeat must not take
  // another user.
  EXPECT_EQ(after.data.base(Table::kUser).count(), before.data.base(Table::kUser).count() - 1);
  EXPECT_EQ(after.data.base(Table::kMessage).Find(3), nullptr);
  EXPECT_EQ(after.data.base(Table::kMessage).count(), 399u);
  EXPECT_EQ(after.data.base(Table::kSubject).Find(2), nullptr);
  EXPECT_EQ(after.data.base(Table::kFile).Find(4), nullptr);
  EXPECT_EQ(after.data.base(Table::kFile).count(), 149u);

  UserRecord u2 = after.User(2), old2 = before.User(2);
  std::string expected_flags = old2.flags;
  // The lower-case q is stored as Q, after a blank if there are flags already: none gives "Q", "A"
  // gives "A Q", and flags that already contain a Q stay as they are.
  if (expected_flags.find('Q') == std::string::npos) expected_flags += expected_flags.empty() ? "Q" : " Q";
  EXPECT_EQ(u2.flags, expected_flags);
  EXPECT_EQ(u2.day_time, 45);
  EXPECT_EQ(u2.day_byte, 123456u);
  EXPECT_EQ(u2.file_ratio, 7);
  EXPECT_EQ(u2.byte_ratio, 8);
  EXPECT_EQ(u2.expiration, kNoExpiry);
  // Fields the command did not name must come through the rewriting of the record unchanged.
  EXPECT_EQ(u2.handle, old2.handle);
  EXPECT_EQ(u2.comment, old2.comment);
  EXPECT_EQ(after.User(3).expiration, now + 30 * kDay);
}

TEST_F(ServerTest, MalformedCommandsChangeNothing) {
  auto server = Start();
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);
  // Taken once the server is running, so anything it writes while starting is not blamed on the
  // commands.
  std::map<std::string, std::string> before = Images(sim_.data());
  // In order: no closing bracket, a trailing blank, the table name in lower case, a number beyond
  // 32 bits, one argument of two, an empty flag, a value that is no number, fields in the wrong
  // order, no brackets.
  for (const char* bad : {"[delete(USER,1)", "[delete(USER,1)] ", "[delete(user,1)]",
                          "[purgelog(99999999999)]", "[purgemail(1)]", "[setflag(1,)]",
                          "[set(USER,1,DayTime=x,DayByte=1,FileRatio=1,ByteRatio=1,Expiration=1)]",
                          "[set(USER,1,Expiration=5,DayTime=1)]", "delete(USER,1)"}) {
    EXPECT_EQ(Execute(c, bad), "ACK -") << bad;
  }
  // A line end in a command is refused, and the journal shows it escaped.
  EXPECT_EQ(c.execute("[delete(USER,1)]\n", 10), 1);
  // Escaping keeps the entry on one journal line. Execute cannot check this command, because it
  // looks for the text as sent.
  EXPECT_EQ(sim_.JournalLines().back(),
            "EXECUTE\t[delete(USER,1)]\\x0A\tACK -\tnot of the form [name(arguments)]");
  // Compared inside EXPECT_TRUE, so a failure does not print the binary contents of the files.
  EXPECT_TRUE(Images(sim_.data()) == before);
}

TEST_F(ServerTest, HoldsSystemFileAndEndsCleanly) {
  std::string system = sim_.data() + "/system.qrd";
  auto server = Start();
  // Cleared first, so that EACCES below can only come from this open.
  errno = 0;
  // The caller denies nothing to others, so the refusal comes from the share mode the server holds
  // the file with.
  int fd = platform::OpenShared(system, platform::Access::kWrite, platform::Share::kDenyNone);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(errno, EACCES);
  std::string socket = sim_.root() + "/dde/quarn-sim.sock";
  EXPECT_TRUE(std::filesystem::exists(socket));
  EXPECT_EQ(server->Wait(SIGINT), 0);
  EXPECT_FALSE(std::filesystem::exists(socket));
  // The same open now succeeds, which shows that the lock went with the process; it has to come
  // after Wait.
  fd = platform::OpenShared(system, platform::Access::kWrite, platform::Share::kDenyNone);
  EXPECT_GE(fd, 0);
  platform::CloseFile(fd);
  // The index files are rewritten when the server ends.
  for (const char* name : {"user.qrx", "user.qra", "message.qrx", "message.qr2", "file.qrx"}) {
    EXPECT_TRUE(std::filesystem::exists(sim_.data() + "/" + name)) << name;
  }
}

// A relative data directory is the one below the current directory.
TEST_F(ServerTest, RelativeDataDirectory) {
  const auto cwd = std::filesystem::current_path();
  // The working directory belongs to the whole test process, and the server inherits it at its
  // start. It is put back before the first ASSERT, so a failure cannot leave later tests in a
  // directory that is about to be removed.
  std::filesystem::current_path(sim_.root());
  auto server = std::make_unique<SimProcess>(std::vector<std::string>{"--data", "bbs"});
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(server->ready());
  dde_client c(1, "QUARN", "QUARN");
  EXPECT_TRUE(c.ok_flag);
  EXPECT_EQ(server->Wait(SIGINT), 0);
}

TEST_F(ServerTest, RefusingServer) {
  auto server = Start({"--refuse"});
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);
  EXPECT_EQ(Execute(c, "[delete(USER,1)]"), "ACK -");
  EXPECT_EQ(Request(c, "USER Handle id==1"), "none");
  // The refusal must be real: the user is still in the file, not merely reported as kept.
  EXPECT_NE(Snapshot(sim_.data()).data.base(Table::kUser).Find(1), nullptr);
}

TEST_F(ServerTest, SilentServerStillExecutes) {
  auto server = Start({"--silent"});
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);
  // The request is journalled as NONE and brings no data, while the command after it is carried
  // out and acknowledged as usual.
  EXPECT_FALSE(c.data("USER Handle id==1", 1, 1));
  EXPECT_EQ(Execute(c, "[delete(USER,1)]"), "ACK +");
  std::vector<std::string> lines = sim_.JournalLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "REQUEST\tUSER Handle id==1\tNONE\tsilent");
}

TEST_F(ServerTest, SlowServer) {
  auto server = Start({"--delay-ms", "300"});
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);
  // Timed from after the conversation is open, so only the request's own delay counts. There is no
  // upper bound, so a busy machine cannot fail the test.
  auto start = std::chrono::steady_clock::now();
  EXPECT_NE(Request(c, "USER Handle id==1"), "none");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(ServerTest, DyingServer) {
  // Requests and commands both count towards the two; opening the conversation does not. The
  // second is still answered before the server exits with code 3.
  auto server = Start({"--exit-after", "2"});
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);
  EXPECT_NE(Request(c, "USER Handle id==1"), "none");
  EXPECT_EQ(Execute(c, "[delete(USER,1)]"), "ACK +");
  EXPECT_EQ(server->Wait(), 3);
  // With the server gone execute gives 0, where a refusal would have given 1.
  EXPECT_EQ(c.execute("[delete(USER,2)]", 10), 0);
  EXPECT_FALSE(c.data("USER Handle id==2", 1, 10));
}

// A raw peer of the same user on the server's socket: initiates, then does what a test
// asks of it (sends without reading, or nothing at all).
class RawPeer {
 public:
  explicit RawPeer(const std::string& socket_path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed structure then supplies the
    // ending null byte.
    socket_path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    // On a failed connection initiated_ stays false, which the tests assert on; the destructor
    // still closes the socket.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    std::string frame;
    platform::dde::EncodeFrame(platform::dde::Message::Initiate("QUARN", "QUARN"), &frame);
    ::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
    // The ACK: a length word and the frame; it is read whole or not at all.
    pollfd p{fd_, POLLIN, 0};
    char ack[64];
    // recv runs only once poll reports something to read, so a server that does not answer costs
    // two seconds instead of hanging the test.
    initiated_ = ::poll(&p, 1, 2000) == 1 && ::recv(fd_, ack, sizeof ack, 0) > 6;
  }
  // The object owns its descriptor and a copy would close it twice, so the tests keep their peers
  // in unique_ptrs.
  ~RawPeer() { ::close(fd_); }
  bool initiated() const { return initiated_; }
  // Sends requests without ever reading the answers, as long as the socket takes them.
  void Flood(int count) {
    std::string frame;
    platform::dde::EncodeFrame(platform::dde::Message::Request(1, "USER Handle id==1"), &frame);
    std::string burst;
    for (int i = 0; i < count; ++i) burst += frame;
    size_t at = 0;
    while (at < burst.size()) {
      pollfd p{fd_, POLLOUT, 0};
      // 200 ms without room means the server has stopped taking data, and the flood ends there,
      // perhaps in the middle of a frame.
      if (::poll(&p, 1, 200) != 1) break;
      // MSG_NOSIGNAL keeps a dropped connection from killing the test with SIGPIPE. MSG_DONTWAIT
      // is needed because a writable socket may have room for only part of the burst; n says how
      // much went, and the next turn resumes at that byte.
      ssize_t n = ::send(fd_, burst.data() + at, burst.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
  }
  // Whether the server has ended the connection (its end of stream after anything it sent).
  bool Ended() {
    char buf[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      // A zero timeout only looks, so one open connection never holds up the check of the others.
      if (::poll(&p, 1, 0) != 1) return false;
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      // Both end of stream (0) and an error such as a reset count as ended. End of stream stays
      // readable, so asking again gives true again, which the waiting loop relies on.
      if (n <= 0) return true;
    }
  }

 private:
  int fd_ = -1;
  bool initiated_ = false;
};

// Same-user peers cannot lock the server: 64 idle conversations go after the idle
// limit, and 20 peers that flood requests and never read are dropped without holding
// up anyone else's answer.
TEST_F(ServerTest, HostilePeersLockNobodyOut) {
  auto server = Start({"--idle-limit", "1"});
  const std::string sock = sim_.root() + "/dde/quarn-sim.sock";
  {
    std::vector<std::unique_ptr<RawPeer>> idle;
    for (int i = 0; i < 64; ++i) idle.push_back(std::make_unique<RawPeer>(sock));
    for (const auto& p : idle) ASSERT_TRUE(p->initiated());
    {
      // In a scope of its own, so this client is gone before the wait for the idle peers begins.
      dde_client locked_out(1, "QUARN", "QUARN");
      EXPECT_EQ(locked_out.dde_server, 0);  // every place is taken
    }
    auto start = std::chrono::steady_clock::now();
    bool all_ended = false;
    // The deadline keeps the test from hanging if a peer is never dropped; each turn starts from
    // true and a single open connection makes it false.
    while (!all_ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      all_ended = true;
      for (const auto& p : idle) all_ended = all_ended && p->Ended();
      if (!all_ended) ::usleep(50000);
    }
    EXPECT_TRUE(all_ended);
    dde_client after(1, "QUARN", "QUARN");
    EXPECT_NE(after.dde_server, 0);
  }
  std::vector<std::unique_ptr<RawPeer>> flooders;
  for (int i = 0; i < 20; ++i) {
    flooders.push_back(std::make_unique<RawPeer>(sock));
    ASSERT_TRUE(flooders.back()->initiated());
  }
  // Each peer offers 20000 requests one after another, and Flood returns once that peer's socket
  // stays full or is closed.
  for (const auto& p : flooders) p->Flood(20000);
  ::usleep(300000);  // the server is answering the flood by now
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_NE(Request(c, "USER Handle id==1"), "none");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(ServerTest, DamagedBase) {
  // The message base loses its tail in the middle of a record, and page 1 gets a record
  // that runs into page 2.
  std::string path = sim_.data() + "/message.qrd";
  std::string image = ReadFile(path);
  image.resize(image.size() - 1000);
  Put16(image, kPageSize, 6000);
  // The temporary stream is closed at the end of this statement, so the damaged file is complete
  // before the next line reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << image;
  Snapshot damaged(sim_.data());  // what the reader makes of it
  ASSERT_FALSE(damaged.data.base(Table::kMessage).pages().empty());
  // The ids come from the damaged file as read: one from the first page listed, where the overlong
  // record was planted, and one from the fourth, away from both kinds of damage.
  uint32_t in_damaged = RecordId(damaged.data.base(Table::kMessage).pages()[0].records[0]);
  uint32_t in_sound = RecordId(damaged.data.base(Table::kMessage).pages()[3].records[0]);

  auto server = Start();
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);
  EXPECT_EQ(Execute(c, "[delete(message," + std::to_string(in_damaged) + ")]"), "ACK -");
  // A refused deletion must leave the file byte for byte as it was damaged, with no half-done
  // repair.
  EXPECT_TRUE(ReadFile(path) == image);
  EXPECT_EQ(Execute(c, "[delete(message," + std::to_string(in_sound) + ")]"), "ACK +");
  Snapshot after(sim_.data());
  // Measured against the damaged reading and not against 400, since the lost tail took records
  // with it.
  EXPECT_EQ(after.data.base(Table::kMessage).count(), damaged.data.base(Table::kMessage).count() - 1);
  EXPECT_NE(after.data.base(Table::kMessage).Find(in_damaged), nullptr);
}

}  // namespace

#pragma once
// The DDE bus of the stand-in layer: DDE messages carried between processes over Unix
// stream sockets in one rendezvous directory. Every frame is a 32-bit length of what
// follows, the 16-bit message number, then the message's fields (little-endian; a text
// is a 16-bit length and its bytes). docs/dde-protocol.md has the byte layout.
//
// Client half: Broadcast() connects to every server socket in name order, sends
// INITIATE and keeps the connections of the servers that answered. Server half: Server
// listens on <dir>/<name>.sock, answers INITIATE for its service/topic pairs and calls
// back for EXECUTE and REQUEST. Nothing here waits without a bound.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dde {

// Message numbers, as the old platform had them.
constexpr uint16_t kInitiate = 0x3E0;
constexpr uint16_t kTerminate = 0x3E1;
constexpr uint16_t kAck = 0x3E4;
constexpr uint16_t kData = 0x3E5;
constexpr uint16_t kRequest = 0x3E6;
constexpr uint16_t kExecute = 0x3E8;
constexpr uint16_t kFirst = kInitiate;
constexpr uint16_t kLast = kExecute;

// ACK status bits.
constexpr uint16_t kAckPositive = 0x8000;  // fAck
constexpr uint16_t kAckBusy = 0x4000;      // fBusy
// DATA status bits.
constexpr uint16_t kDataResponse = 0x1000;  // fResponse
constexpr uint16_t kDataRelease = 0x2000;   // fRelease
constexpr uint16_t kDataAckReq = 0x8000;    // fAckReq

constexpr uint16_t kCfText = 1;
constexpr size_t kMaxText = 0xFFFF;   // a text's 16-bit length
constexpr size_t kMaxValue = 0xFFFF;  // a DATA value or an EXECUTE command, zero included
// The largest frame any message can make (a DATA with the longest item and value),
// counted after the 32-bit length.
constexpr size_t kMaxFrame = 2 + 2 + 2 + (2 + kMaxText) + 4 + kMaxValue;

constexpr int kInitiateTimeoutMs = 2000;  // a server that has not answered by then is not
constexpr int kSendTimeoutMs = 2000;      // room in the peer's socket buffer
constexpr int kPartialFrameTimeoutMs = 2000;  // a frame begun must be complete by then
// A server ends a conversation that sent nothing for this long (TERMINATE, then close):
// an idle peer cannot hold one of its places for ever. Clients send at least this often.
constexpr int64_t kIdleLimitMs = 300000;

// Which form an ACK has: what it answers.
enum class AckOf : uint8_t { kExecute, kItem, kInitiate };

// One message with the fields its number uses; the others stay empty.
struct Message {
  uint16_t number = 0;
  uint16_t status = 0;     // ACK, DATA
  uint16_t format = 0;     // REQUEST, DATA
  AckOf ack_of = AckOf::kExecute;
  std::string service;     // INITIATE; ACK to an INITIATE
  std::string topic;       // INITIATE; ACK to an INITIATE
  std::string item;        // REQUEST, DATA; ACK to a REQUEST or a DATA
  std::string bytes;       // EXECUTE: the command, zero included; DATA: the value

  static Message Initiate(std::string_view service, std::string_view topic);
  static Message AckInitiate(std::string_view service, std::string_view topic);
  static Message AckExecute(uint16_t status);
  static Message AckItem(uint16_t status, std::string_view item);
  static Message Execute(std::string_view command);  // appends the terminating zero
  static Message Request(uint16_t format, std::string_view item);
  static Message Data(uint16_t status, uint16_t format, std::string_view item,
                      std::string_view value);
  static Message Terminate();
};

// Frame codec. EncodeFrame returns false (and leaves out empty) when a field does not
// fit its length word or the number is unknown. DecodeFrame reads exactly one frame
// body (after the 32-bit length) and returns false when it is malformed: unknown number,
// short field, bytes left over, or a frame larger than its message can be.
bool EncodeFrame(const Message& message, std::string* out);
bool DecodeFrame(std::string_view body, Message* out);
// The largest body a frame of this message number can have; 0 for an unknown number.
size_t MaxBodySize(uint16_t number);

// The rendezvous directory: $DDE_DIR, else $XDG_RUNTIME_DIR/dde, else /tmp/dde-<uid>.
std::string RendezvousDir();
// How RendezvousDir() was chosen, for a message: "from $DDE_DIR", "the default: $DDE_DIR
// is not set".
const char* RendezvousSource();
// Creates the directory with mode 0700 when missing, then checks it: a directory (not a
// link), owned by this user, not writable by group or others. False with a message
// naming the directory and the fault otherwise.
bool PrepareRendezvousDir(const std::string& dir, std::string* error);

// One end of a conversation: a non-blocking socket with its read buffer. Move-only; the
// socket is closed when the object goes.
class Connection {
 public:
  enum class Status { kMessage, kEmpty, kClosed };

  Connection() = default;
  explicit Connection(int fd);
  ~Connection();
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void Close();

  // Sends one frame, waiting at most timeout_ms for room. False when the frame cannot be
  // encoded or the peer is gone or does not read (the connection is then closed, except
  // for a frame that cannot be encoded).
  bool Send(const Message& message, int timeout_ms = kSendTimeoutMs);
  // The next complete message: from the buffer, else from what the socket holds, waiting
  // at most timeout_ms (0: no wait). kClosed at the end of the stream, on a malformed or
  // oversized frame and on a frame left unfinished past kPartialFrameTimeoutMs; the
  // connection is then closed. Messages already buffered are still handed out first.
  Status Receive(Message* out, int timeout_ms = 0);
  // Reads what the socket holds into the buffer without handing anything out; false
  // when the peer has gone (end of stream or error) or the connection is closed.
  bool Alive();
  bool HasBuffered() const;

  // The peer's user and process (SO_PEERCRED); false when the socket cannot tell.
  bool PeerCredentials(uid_t* uid, pid_t* pid) const;

 private:
  bool Fill();  // one non-blocking read; false at end of stream or on error
  bool TakeFrame(Message* out, bool* malformed);

  int fd_ = -1;
  bool eof_ = false;
  std::string in_;
  int64_t partial_since_ms_ = -1;
};

// A server that answered the broadcast.
struct Answer {
  std::string socket_name;  // file name in the rendezvous directory
  Connection connection;
};

// The broadcast initiate: connects to every "*.sock" of the directory in name order
// (stale sockets skipped), checks that the peer runs as this user, sends INITIATE and
// collects the positive ACKs that come within kInitiateTimeoutMs. Servers that close the
// connection, refuse (a negative ACK) or do not answer in time are dropped. The answers are in name order; the
// last one is the partner. False with a message when the directory is refused (nothing
// is sent then); an empty list is no error.
bool Broadcast(std::string_view service, std::string_view topic, std::vector<Answer>* answers,
               std::string* error, const std::string& dir = RendezvousDir());

// What a server answers to an EXECUTE or a REQUEST.
struct Reply {
  enum class Kind { kAck, kData, kSilent };
  Kind kind = Kind::kAck;
  uint16_t status = 0;  // ACK: kAckPositive or 0 (| kAckBusy, | application code); DATA status
  std::string value;    // DATA value bytes (a server may send more than its text)

  static Reply Positive() { return {Kind::kAck, kAckPositive, {}}; }
  static Reply Negative() { return {Kind::kAck, 0, {}}; }
  // Sends nothing: a fault that test servers use.
  static Reply Silent() { return {Kind::kSilent, 0, {}}; }
  static Reply Value(std::string value, uint16_t status = kDataResponse) {
    return {Kind::kData, status, std::move(value)};
  }
};

// One open conversation as the server's callbacks see it.
struct Peer {
  int id = 0;  // unique within the server
  std::string service;
  std::string topic;
  uid_t uid = 0;
  pid_t pid = 0;
};

// The server half. Single-threaded: every callback runs inside Poll() (or Run()), on the
// caller's thread. It never waits on one peer: a peer whose socket is full when an
// answer is due (it sends and does not read) is dropped, and so is one idle for longer
// than the idle limit. Use Poll(0) from a timer of a GUI loop, Poll(ms) from a plain main
// loop, or Run() on a thread of its own.
class Server {
 public:
  struct Handlers {
    // The command text without its terminating zero. Not set: negative ACK.
    std::function<Reply(const Peer&, std::string_view command)> execute;
    // Not set: negative ACK. A DATA reply carries the requested format.
    std::function<Reply(const Peer&, std::string_view item, uint16_t format)> request;
    // The client ended the conversation (TERMINATE or closed socket); the server has
    // answered TERMINATE and closed its side.
    std::function<void(const Peer&)> terminated;
    // The client's ACK to a DATA sent with kDataAckReq.
    std::function<void(const Peer&, uint16_t status, std::string_view item)> acked;
  };

  Server(std::string name, Handlers handlers);
  ~Server();  // Close()
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Answers INITIATE for this pair (compared without regard to ASCII case).
  void Serve(std::string_view service, std::string_view topic);
  // Prepares the rendezvous directory and listens on <dir>/<name>.sock. A stale socket of
  // that name is replaced; one that a live server holds is an error.
  bool Open(std::string* error, const std::string& dir = RendezvousDir());
  // Sends TERMINATE to every open conversation, closes them and removes the socket.
  void Close();
  bool is_open() const;
  const std::string& socket_path() const;

  // Accepts and serves whatever is ready, waiting at most timeout_ms for something to
  // happen. Returns the number of messages handled.
  int Poll(int timeout_ms);
  // Polls until stop is true (checked at least every 100 ms), then Close().
  void Run(const std::atomic<bool>& stop);
  // Ends one conversation from the server's side (TERMINATE, then close).
  void Terminate(int peer_id);
  // Sends an unrequested message on a conversation (for tests and advise-style peers).
  bool Post(int peer_id, const Message& message);
  // The idle limit of this server's conversations (default kIdleLimitMs).
  void SetIdleLimit(int64_t ms);
  int conversation_count() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::dde

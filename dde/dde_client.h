#pragma once
// One client conversation on the DDE bus, synchronous: each call sends one message and,
// when asked to, waits for the answer by reading the conversation's own connections,
// with a time-out in whole seconds of platform::Now(). Results and fields are the error
// reports; the one text it writes is a refused bus directory, to standard error.
//
// Window handles are small ids: `dde_window` is the conversation's own id, `dde_server`
// the id given to the connection of the server that answered the initiate last (with a
// positive ACK). The connections of servers that answered earlier get a TERMINATE and
// are closed at once: only the partner's ACK and DATA are ever taken.
//
// An ACK is read by the last message sent. While a request waits, an ACK or DATA for
// another item (a late answer to an earlier execute or request) is passed over: it
// neither ends the wait nor becomes the answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dde_bus.h"

// A block as `data` hands it out, owned by the caller (freed with the object). A
// default-made block is the null handle.
class dde_block {
 public:
  dde_block() = default;
  explicit dde_block(std::string bytes) : bytes_(std::move(bytes)), valid_(true) {}

  explicit operator bool() const { return valid_; }
  size_t size() const { return bytes_.size(); }
  const char* data() const { return bytes_.data(); }
  // The bytes up to the first zero (the text of a CF_TEXT value).
  std::string_view text() const { return std::string_view(bytes_.c_str()); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  bool valid_ = false;
};

class dde_client {
 public:
  // Initiates the conversation. parent_window 0 stands for a caller without a window:
  // the conversation is not attempted (ok_flag 0).
  dde_client(uint16_t parent_window, std::string_view application_name,
             std::string_view topic_name);
  ~dde_client();
  dde_client(const dde_client&) = delete;
  dde_client& operator=(const dde_client&) = delete;

  // Handles one message that reached dde_window; from_window is the sender (its wParam).
  long window_proc(uint16_t from_window, const platform::dde::Message& message);
  void close();
  // 1 when an answer (positive or negative) came within wait_time seconds, or at once
  // with wait_time 0; 0 with no partner, when the server is gone or nothing came.
  int execute(std::string_view command_str, int wait_time);
  // A new block of the value length + 1 bytes ending in 0; the null block on refusal,
  // time-out or no partner.
  dde_block data(std::string_view item_name, int format, int wait_time);
  // 1 when a DDE message for dde_window arrived and was handled, 0 after wait_time
  // seconds (between wait_time and wait_time + 1 on the clock's one-second steps;
  // negative: 0 after the first empty look). Once the program's stop was requested
  // (platform/stop_request.h) it waits at most one second more: 0 when nothing came by
  // then, so that a server that answers is still heard and a silent one holds the end
  // of the program no longer.
  int wait(int wait_time);
  // Handles whatever messages of this conversation have arrived, without waiting (the
  // program's own message loop, where late answers are handled).
  void pump();
  // Whether the partner is still there: false once its connection has closed, it sent
  // TERMINATE or a frame the bus refuses, or there never was one.
  bool connected();
  // Whether the last execute or data had an answer (positive or negative) within its
  // wait; an execute sent without waiting counts as answered.
  bool answered() const { return answered_; }
  // Whether the last execute was handed to the partner (answered or not).
  bool sent() const { return sent_; }
  // Whether the last execute's answer was a positive ACK (an execute sent without
  // waiting counts as accepted).
  bool accepted() const { return accepted_; }

  // Fields, in the old declaration order.
  uint16_t last_message = 0;
  int ack_flag = 0;
  dde_block data_handle;  // the last DATA's block: status, format, then the value bytes
  uint16_t dde_window = 0;
  uint16_t dde_server = 0;
  int ok_flag = 0;

 private:
  struct Link {
    uint16_t window = 0;
    platform::dde::Connection connection;
  };

  Link* partner();
  bool server_exists();
  // One look at every connection: handles the first message found; true if one was.
  bool dispatch_one();
  void destroy_window();

  std::vector<Link> links_;
  size_t next_link_ = 0;
  std::string request_item_;  // the item of the last request
  bool passed_over_ = false;  // window_proc passed the message over as a late answer
  bool sent_ = false;
  bool answered_ = false;
  bool accepted_ = false;
};

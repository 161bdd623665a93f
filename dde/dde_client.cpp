// The client conversation: initiate, execute, request, the one-second wait and the
// handling of every message that reaches the conversation.
#include "dde/dde_client.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/service_notify.h"
#include "platform/stop_request.h"

using platform::dde::Connection;
using platform::dde::Message;
namespace bus = platform::dde;

namespace {

// Window ids of this program: client windows and the server windows they talk to.
uint16_t NewWindowId() {
  static uint16_t next = 0;
  if (++next == 0) next = 1;
  return next;
}

// How long one pass of wait blocks on the sockets when nothing comes. Short against the
// clock's one-second step, so that the time-out stays within its second.
constexpr int kPassMs = 20;
// Messages handled by one pump() at most.
constexpr int kPumpMax = 64;
// How long a wait goes on after it saw the program's stop request: an answer the server
// is giving is still taken, a server that gives none holds the ending program no longer.
constexpr uint32_t kStopGraceMs = 1000;

}  // namespace

dde_client::dde_client(uint16_t parent_window, std::string_view application_name,
                       std::string_view topic_name) {
  ok_flag = 0;
  if (parent_window == 0) return;
  dde_window = NewWindowId();
  dde_server = 0;
  if (application_name.size() > bus::kMaxText || topic_name.size() > bus::kMaxText) return;
  last_message = bus::kInitiate;
  std::vector<bus::Answer> answers;
  std::string error;
  // A refused directory sends nothing: the same as no server answering, except that the
  // reason goes to standard error, since "no server" alone would hide it.
  if (!bus::Broadcast(application_name, topic_name, &answers, &error)) {
    std::fprintf(stderr, "%s; no DDE conversation opened\n", error.c_str());
  }
  for (bus::Answer& a : answers) {
    Link link;
    link.window = NewWindowId();
    link.connection = std::move(a.connection);
    links_.push_back(std::move(link));
    // The answers come in broadcast order; each overwrites dde_server.
    window_proc(links_.back().window, Message::AckInitiate(application_name, topic_name));
  }
  // Only the partner stays: another peer answering the same initiate could otherwise
  // slip its own DATA or ACK into the conversation. The others are ended at once.
  if (links_.size() > 1) {
    for (size_t i = 0; i + 1 < links_.size(); ++i) {
      links_[i].connection.Send(Message::Terminate(), 0);
      links_[i].connection.Close();
    }
    links_.erase(links_.begin(), links_.end() - 1);
  }
  if (ack_flag == 0) {
    destroy_window();
    dde_window = 0;
  }
  ack_flag = 0;
  ok_flag = 1;
}

dde_client::~dde_client() {
  close();
  links_.clear();
}

long dde_client::window_proc(uint16_t from_window, const Message& message) {
  // After the initiate, an answer counts only from the partner.
  const bool from_partner = dde_server != 0 && from_window == dde_server;
  switch (message.number) {
    case bus::kAck:
      if (last_message != bus::kInitiate && !from_partner) {
        passed_over_ = true;
      } else if (last_message == bus::kInitiate) {
        dde_server = from_window;
        ack_flag = 1;
      } else if (last_message == bus::kRequest &&
                 !platform::EqualNoCase(message.item, request_item_)) {
        // An ACK naming another item (an execute's ACK names none) is a late answer to an
        // earlier message: reading it as this request's refusal would report a missing
        // user or file that exists, so it is passed over like a late DATA.
        passed_over_ = true;
      } else if (last_message == bus::kRequest || last_message == bus::kExecute) {
        ack_flag = (message.status & bus::kAckPositive) ? 1 : 0;
      }
      return 0;
    case bus::kData: {
      if (!from_partner) {
        passed_over_ = true;
        return 0;
      }
      // A DATA for another item is a late answer to an earlier request: taking it as
      // this request's value would be a wrong value, so it is passed over.
      if (last_message == bus::kRequest && !platform::EqualNoCase(message.item, request_item_)) {
        passed_over_ = true;
        return 0;
      }
      // The block as the server made it: status and format, then the value bytes.
      std::string block;
      block.push_back(static_cast<char>(message.status & 0xFF));
      block.push_back(static_cast<char>(message.status >> 8));
      block.push_back(static_cast<char>(message.format & 0xFF));
      block.push_back(static_cast<char>(message.format >> 8));
      block += message.bytes;
      data_handle = dde_block(std::move(block));
      return 0;
    }
    case bus::kTerminate: {
      if (from_window == 0 || from_window != dde_server) return 0;
      uint16_t server = dde_server;
      dde_server = 0;
      if (last_message != bus::kTerminate) {
        for (Link& l : links_) {
          if (l.window == server && l.connection.Alive()) l.connection.Send(Message::Terminate());
        }
      }
      destroy_window();
      return 0;
    }
    default:
      return 0;
  }
}

void dde_client::close() {
  if (ok_flag != 1 || !server_exists()) return;
  last_message = bus::kTerminate;
  partner()->connection.Send(Message::Terminate());
}

bool dde_client::connected() { return ok_flag == 1 && server_exists(); }

int dde_client::execute(std::string_view command_str, int wait_time) {
  sent_ = answered_ = accepted_ = false;
  if (ok_flag != 1 || !server_exists()) return 0;
  if (command_str.size() + 1 > bus::kMaxValue) return 0;
  last_message = bus::kExecute;
  if (!partner()->connection.Send(Message::Execute(command_str))) return 0;
  sent_ = true;
  int result = 1;
  ack_flag = 0;
  if (wait_time != 0) result = wait(wait_time);
  answered_ = result == 1;
  accepted_ = answered_ && (wait_time == 0 || ack_flag == 1);
  ack_flag = 0;
  return result;
}

dde_block dde_client::data(std::string_view item_name, int format, int wait_time) {
  answered_ = false;
  if (!server_exists() || ok_flag != 1) return {};
  if (item_name.size() > bus::kMaxText) return {};
  data_handle = dde_block();
  last_message = bus::kRequest;
  request_item_ = item_name;
  if (!partner()->connection.Send(Message::Request(static_cast<uint16_t>(format), item_name))) {
    return {};
  }
  answered_ = wait(wait_time) == 1;
  if (!data_handle || data_handle.size() < 4) return {};
  const std::string& block = data_handle.bytes();
  uint16_t status = static_cast<uint16_t>(static_cast<unsigned char>(block[0]) |
                                          (static_cast<unsigned char>(block[1]) << 8));
  std::string value = block.substr(4);
  value.push_back('\0');
  if ((status & bus::kDataAckReq) && server_exists()) {
    partner()->connection.Send(Message::AckItem(bus::kAckPositive, ""));
  }
  return dde_block(std::move(value));
}

int dde_client::wait(int wait_time) {
  int64_t start_time = platform::Now();
  bool stopping = false;
  uint32_t stop_seen = 0;  // the tick at which this wait saw the stop request
  for (;;) {
    if (dispatch_one()) return 1;
    // The program is ending (SIGTERM, SIGINT): the answer is waited for kStopGraceMs more.
    int pass_ms = kPassMs;
    if (platform::StopRequested()) {
      if (!stopping) {
        stopping = true;
        stop_seen = platform::TickCount();
      }
      const uint32_t waited = platform::TickCount() - stop_seen;
      if (waited >= kStopGraceMs) return 0;
      pass_ms = static_cast<int>(std::min<uint32_t>(kPassMs, kStopGraceMs - waited));
    }
    // A partner that is gone answers nothing more: give up at once rather than at the
    // time-out (what it sent before it went has been handled by the look just made,
    // or by this one).
    if (!server_exists()) return dispatch_one() ? 1 : 0;
    int64_t cur_time = platform::Now();
    if (static_cast<int32_t>(cur_time - start_time) > wait_time) return 0;
    std::vector<pollfd> fds;
    for (const Link& l : links_) {
      if (l.connection.is_open()) fds.push_back({l.connection.fd(), POLLIN, 0});
    }
    // The stop's descriptor stays readable once set: polled only until the stop is seen.
    if (!stopping && platform::StopFd() >= 0) fds.push_back({platform::StopFd(), POLLIN, 0});
    platform::FeedWatchdog();  // a wait for the server is no hang
    ::poll(fds.data(), fds.size(), pass_ms);
  }
}

void dde_client::pump() {
  for (int i = 0; i < kPumpMax && dispatch_one(); ++i) {
  }
}

dde_client::Link* dde_client::partner() {
  if (dde_server == 0) return nullptr;
  for (Link& l : links_) {
    if (l.window == dde_server && l.connection.is_open()) return &l;
  }
  return nullptr;
}

bool dde_client::server_exists() {
  Link* p = partner();
  return p && p->connection.Alive();
}

bool dde_client::dispatch_one() {
  // Starts after the link served last, so that no connection starves the others.
  size_t n = links_.size();
  for (size_t k = 0; k < n; ++k) {
    size_t i = (next_link_ + k) % n;
    Message m;
    while (links_[i].connection.Receive(&m, 0) == Connection::Status::kMessage) {
      next_link_ = (i + 1) % n;
      passed_over_ = false;
      window_proc(links_[i].window, m);
      if (!passed_over_) return true;
    }
  }
  return false;
}

void dde_client::destroy_window() {
  // The window takes every connection of the conversation with it.
  links_.clear();
}

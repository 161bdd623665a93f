// Frames of the DDE bus: encoding and strict decoding of one message.
#include <cstring>

#include "platform/dde_bus.h"

namespace platform::dde {

namespace {

constexpr size_t kTextMax = 2 + kMaxText;  // a text with its length word

// Low byte first whatever the machine's own order: 0x3E0 becomes E0 03.
void PutU16(std::string* out, uint16_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The size is checked before the cast, which would otherwise cut 65536 down to 0.
bool PutText(std::string* out, std::string_view text) {
  if (text.size() > kMaxText) return false;
  PutU16(out, static_cast<uint16_t>(text.size()));
  out->append(text);
  return true;
}

// Reads fields from a frame body; every read fails once the body runs short.
class Reader {
 public:
  // Keeps a view, not a copy, so the body must outlive the reader.
  explicit Reader(std::string_view body) : body_(body) {}
  // Cannot underflow, because pos_ moves only after a read has found enough bytes.
  size_t left() const { return body_.size() - pos_; }
  bool U16(uint16_t* v) {
    if (left() < 2) return false;
    *v = static_cast<uint16_t>(Byte(0) | (Byte(1) << 8));
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t* v) {
    if (left() < 4) return false;
    *v = Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) | (static_cast<uint32_t>(Byte(3)) << 24);
    pos_ += 4;
    return true;
  }
  bool Bytes(size_t n, std::string* out) {
    if (left() < n) return false;
    out->assign(body_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  bool Text(std::string* out) {
    uint16_t n = 0;
    return U16(&n) && Bytes(n, out);
  }

 private:
  // Goes through unsigned char because a plain char may be signed: E0 would then widen to FFFFFFE0
  // and spoil the other bytes when combined.
  uint32_t Byte(size_t i) const { return static_cast<unsigned char>(body_[pos_ + i]); }
  std::string_view body_;
  size_t pos_ = 0;
};

}  // namespace

Message Message::Initiate(std::string_view service, std::string_view topic) {
  Message m;
  m.number = kInitiate;
  m.service = service;
  m.topic = topic;
  return m;
}

Message Message::AckInitiate(std::string_view service, std::string_view topic) {
  Message m = Initiate(service, topic);
  m.number = kAck;
  m.status = kAckPositive;
  m.ack_of = AckOf::kInitiate;
  return m;
}

Message Message::AckExecute(uint16_t status) {
  Message m;
  m.number = kAck;
  m.status = status;
  m.ack_of = AckOf::kExecute;
  return m;
}

Message Message::AckItem(uint16_t status, std::string_view item) {
  Message m = AckExecute(status);
  m.ack_of = AckOf::kItem;
  m.item = item;
  return m;
}

// An empty command still carries its zero, so it makes one byte. A command of 65535 bytes grows to
// 65536, which EncodeFrame refuses.
Message Message::Execute(std::string_view command) {
  Message m;
  m.number = kExecute;
  m.bytes.assign(command);
  m.bytes.push_back('\0');
  return m;
}

Message Message::Request(uint16_t format, std::string_view item) {
  Message m;
  m.number = kRequest;
  m.format = format;
  m.item = item;
  return m;
}

Message Message::Data(uint16_t status, uint16_t format, std::string_view item,
                      std::string_view value) {
  Message m;
  m.number = kData;
  m.status = status;
  m.format = format;
  m.item = item;
  m.bytes = value;
  return m;
}

Message Message::Terminate() {
  Message m;
  m.number = kTerminate;
  return m;
}

// Each sum follows the field order in EncodeFrame, so a changed layout must be changed here as
// well. DATA gives 6 + 65537 + 4 + 65535 = 131082, which equals kMaxFrame.
size_t MaxBodySize(uint16_t number) {
  switch (number) {
    case kInitiate: return 2 + 2 * kTextMax;
    case kTerminate: return 2;
    case kAck: return 2 + 2 + 2 * kTextMax;
    case kData: return 2 + 2 + 2 + kTextMax + 4 + kMaxValue;
    case kRequest: return 2 + 2 + kTextMax;
    case kExecute: return 2 + kMaxValue;
    default: return 0;
  }
}

bool EncodeFrame(const Message& m, std::string* out) {
  out->clear();
  // Built apart from out, because the length in front is known only at the end and a failure must
  // leave out empty.
  std::string body;
  PutU16(&body, m.number);
  bool ok = true;
  switch (m.number) {
    case kInitiate:
      ok = PutText(&body, m.service) && PutText(&body, m.topic);
      break;
    case kTerminate:
      break;
    case kAck:
      PutU16(&body, m.status);
      // ack_of itself is not sent; the number of texts after the status conveys it. An ACK to an
      // EXECUTE ends with the status.
      if (m.ack_of == AckOf::kInitiate) ok = PutText(&body, m.service) && PutText(&body, m.topic);
      if (m.ack_of == AckOf::kItem) ok = PutText(&body, m.item);
      break;
    case kData:
      PutU16(&body, m.status);
      PutU16(&body, m.format);
      // An oversized value is still appended below, but the body is then dropped because ok is
      // false.
      ok = PutText(&body, m.item) && m.bytes.size() <= kMaxValue;
      PutU32(&body, static_cast<uint32_t>(m.bytes.size()));
      body.append(m.bytes);
      break;
    case kRequest:
      PutU16(&body, m.format);
      ok = PutText(&body, m.item);
      break;
    case kExecute:
      // The zero must be present already; Message::Execute adds it, while a message filled by hand
      // has to bring its own.
      ok = !m.bytes.empty() && m.bytes.back() == '\0' && m.bytes.size() <= kMaxValue;
      body.append(m.bytes);
      break;
    default:
      ok = false;
  }
  if (!ok) return false;
  PutU32(out, static_cast<uint32_t>(body.size()));
  out->append(body);
  return true;
}

bool DecodeFrame(std::string_view body, Message* out) {
  // Decoded into a local message, so out keeps its old contents when the frame is refused.
  Message m;
  Reader r(body);
  if (!r.U16(&m.number)) return false;
  size_t max = MaxBodySize(m.number);
  if (max == 0 || body.size() > max) return false;
  switch (m.number) {
    case kInitiate:
      if (!r.Text(&m.service) || !r.Text(&m.topic)) return false;
      break;
    case kTerminate:
      break;
    case kAck:
      // The form tells what the ACK answers: nothing more, one item text or two texts.
      if (!r.U16(&m.status)) return false;
      // An empty item still has its two length bytes, so it is told apart from an ACK to an
      // EXECUTE. Item "abc" leaves 5 bytes here, and reading it leaves 0, which makes it kItem.
      if (r.left() > 0) {
        if (!r.Text(&m.item)) return false;
        m.ack_of = AckOf::kItem;
        if (r.left() > 0) {
          // A second text follows, so the first one was the service and not an item.
          m.service = std::move(m.item);
          m.item.clear();
          if (!r.Text(&m.topic)) return false;
          m.ack_of = AckOf::kInitiate;
        }
      }
      break;
    case kData: {
      uint32_t n = 0;
      if (!r.U16(&m.status) || !r.U16(&m.format) || !r.Text(&m.item) || !r.U32(&n)) return false;
      // Bytes also fails when n exceeds what is left, so a false count cannot read past the body.
      if (n > kMaxValue || !r.Bytes(n, &m.bytes)) return false;
      break;
    }
    case kRequest:
      if (!r.U16(&m.format) || !r.Text(&m.item)) return false;
      break;
    // The test for remaining bytes comes first: without a command, body.back() would be the high
    // byte of the message number.
    case kExecute:
      // The command with its terminating zero.
      if (r.left() == 0 || body.back() != '\0' || !r.Bytes(r.left(), &m.bytes)) return false;
      break;
  }
  // Bytes after the last field make the frame malformed, for instance a REQUEST whose item length
  // is smaller than the text sent.
  if (r.left() != 0) return false;
  *out = std::move(m);
  return true;
}

}  // namespace platform::dde

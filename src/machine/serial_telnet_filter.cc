#include "machine/serial_telnet_filter.h"

namespace mq::machine {

namespace {

// RFC 854 command codes.
constexpr unsigned char kIac = kTelnetIac;
constexpr unsigned char kDont = kTelnetDont;
constexpr unsigned char kWill = kTelnetWill;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;

// A client that opens a sub-negotiation and never ends it must not swallow the call.
constexpr int kLongestSubNegotiation = 1024;

}  // namespace

int TelnetFilter::Feed(unsigned char byte) {
  switch (state_) {
    case State::kData:
      return Data(byte);
    case State::kCommand:
      return Command(byte);
    case State::kOption:
      state_ = State::kData;
      replies_ += options_.Answer(verb_, byte);
      return -1;
    case State::kSubNegotiation:
      if (byte == kIac) {
        state_ = State::kSubCommand;
      } else if (++sub_length_ > kLongestSubNegotiation) {
        state_ = State::kData;
      }
      return -1;
    case State::kSubCommand:
      if (byte == kSe) {
        state_ = State::kData;
        return -1;
      }
      if (byte == kIac) {  // a doubled 255 inside the sub-negotiation's data
        state_ = State::kSubNegotiation;
        return -1;
      }
      return Command(byte);  // an unterminated sub-negotiation ends at the next command
  }
  return -1;
}

int TelnetFilter::Data(unsigned char byte) {
  if (byte == kIac) {
    state_ = State::kCommand;
    return -1;
  }
  if (after_cr_ && (byte == '\n' || byte == '\0')) {
    after_cr_ = false;
    return -1;
  }
  after_cr_ = byte == '\r';
  return byte;
}

int TelnetFilter::Command(unsigned char byte) {
  state_ = State::kData;
  if (byte == kIac) {
    after_cr_ = false;
    return kIac;
  }
  if (byte >= kWill && byte <= kDont) {
    state_ = State::kOption;
    verb_ = byte;
  } else if (byte == kSb) {
    state_ = State::kSubNegotiation;
    sub_length_ = 0;
  }
  return -1;  // NOP, GA, AYT and the other two-byte commands carry no data
}

std::string TelnetFilter::Input(std::string_view received) {
  std::string data;
  data.reserve(received.size());
  for (char c : received) {
    int out = Feed(static_cast<unsigned char>(c));
    if (out >= 0) data += static_cast<char>(out);
  }
  return data;
}

std::string TelnetFilter::TakeReplies() {
  std::string replies;
  replies.swap(replies_);
  return replies;
}

std::string TelnetFilter::Output(std::string_view data) {
  std::string wire;
  wire.reserve(data.size());
  for (char c : data) {
    wire += c;
    if (static_cast<unsigned char>(c) == kIac) wire += c;
  }
  return wire;
}

}  // namespace mq::machine

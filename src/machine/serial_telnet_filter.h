#pragma once
// Telnet on the caller's line, kept to what a door needs: commands and sub-negotiations are taken
// out of the received bytes, Enter (CR LF or CR NUL) arrives as one CR, and a data byte 255 is
// sent as IAC IAC. The line opens with the door's offer to echo and to suppress go-ahead, and the
// client's option requests are answered (TelnetOptions); nothing else is ever sent on its own.
#include <string>
#include <string_view>

#include "machine/serial_telnet_options.h"

namespace mq::machine {

class TelnetFilter {
 public:
  // What the line opens with, before anything else is sent.
  std::string Offer() { return options_.Offer(); }
  // Takes one received byte; returns the data byte it yields, or -1 when it yields none.
  // Sequences split between reads are carried over in the filter's state.
  int Feed(unsigned char byte);
  // The data bytes among `received`.
  std::string Input(std::string_view received);
  // The answers due to the option requests fed so far, to go out as they are; empty after.
  std::string TakeReplies();
  // `data` as it must go on the wire.
  static std::string Output(std::string_view data);

 private:
  enum class State { kData, kCommand, kOption, kSubNegotiation, kSubCommand };

  int Data(unsigned char byte);
  int Command(unsigned char byte);

  State state_ = State::kData;
  bool after_cr_ = false;
  int sub_length_ = 0;
  unsigned char verb_ = 0;  // of the option command under way
  TelnetOptions options_;
  std::string replies_;
};

}  // namespace mq::machine

#pragma once
// Telnet on the caller's line, kept to what a door needs: commands and sub-negotiations are taken
// out of the received bytes, Enter (CR LF or CR NUL) arrives as one CR, and a data byte 255 is
// sent as IAC IAC. Nothing is answered: the BBS has negotiated the session before the door runs.
#include <string>
#include <string_view>

namespace mq::machine {

class TelnetFilter {
 public:
  // Takes one received byte; returns the data byte it yields, or -1 when it yields none.
  // Sequences split between reads are carried over in the filter's state.
  int Feed(unsigned char byte);
  // The data bytes among `received`.
  std::string Input(std::string_view received);
  // `data` as it must go on the wire.
  static std::string Output(std::string_view data);

 private:
  enum class State { kData, kCommand, kOption, kSubNegotiation, kSubCommand };

  int Data(unsigned char byte);
  int Command(unsigned char byte);

  State state_ = State::kData;
  bool after_cr_ = false;
  int sub_length_ = 0;
};

}  // namespace mq::machine

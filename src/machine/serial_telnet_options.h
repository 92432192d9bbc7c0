#pragma once
// The telnet options of the caller's line (RFC 854, 855). The door offers to echo (RFC 857) and to
// suppress go-ahead (RFC 858), which takes a plain telnet client out of its line mode and its own
// echo; it lets the client suppress go-ahead too and refuses every other option. Loops cannot
// start: the door asks for nothing but its offer, answers a request only when it changes an
// option's state or is refused, and never answers an acknowledgement.
#include <array>
#include <cstdint>
#include <string>

namespace mq::machine {

// RFC 854 codes.
inline constexpr uint8_t kTelnetIac = 255;
inline constexpr uint8_t kTelnetDont = 254;
inline constexpr uint8_t kTelnetDo = 253;
inline constexpr uint8_t kTelnetWont = 252;
inline constexpr uint8_t kTelnetWill = 251;
inline constexpr uint8_t kTelnetEcho = 1;
inline constexpr uint8_t kTelnetSuppressGoAhead = 3;

class TelnetOptions {
 public:
  // What the line opens with: IAC WILL ECHO, IAC WILL SUPPRESS-GO-AHEAD.
  std::string Offer();
  // The reply to the client's IAC `verb` `option` (verb WILL, WONT, DO or DONT), empty when none
  // is due.
  std::string Answer(uint8_t verb, uint8_t option);
  // Whether the door does `option` now, as the client has agreed.
  bool Doing(uint8_t option) const { return ours_[option] == State::kYes; }

 private:
  enum class State : uint8_t { kNo, kYes, kOffered };

  static std::string Asked(State& state, bool allowed, uint8_t yes, uint8_t no, uint8_t option);
  static std::string Stopped(State& state, uint8_t verb, uint8_t option);

  std::array<State, 256> ours_{};    // what the door does
  std::array<State, 256> theirs_{};  // what the client does (the door offers nothing there)
};

}  // namespace mq::machine

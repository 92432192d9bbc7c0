#include "machine/serial_telnet_options.h"

namespace mq::machine {

namespace {

bool DoorMay(uint8_t option) {
  return option == kTelnetEcho || option == kTelnetSuppressGoAhead;
}

bool ClientMay(uint8_t option) {
  return option == kTelnetSuppressGoAhead;
}

std::string Command(uint8_t verb, uint8_t option) {
  return {static_cast<char>(kTelnetIac), static_cast<char>(verb), static_cast<char>(option)};
}

}  // namespace

std::string TelnetOptions::Offer() {
  ours_[kTelnetEcho] = State::kOffered;
  ours_[kTelnetSuppressGoAhead] = State::kOffered;
  return Command(kTelnetWill, kTelnetEcho) + Command(kTelnetWill, kTelnetSuppressGoAhead);
}

std::string TelnetOptions::Answer(uint8_t verb, uint8_t option) {
  switch (verb) {
    case kTelnetDo:  // the client asks the door to do it, or agrees to the offer
      return Asked(ours_[option], DoorMay(option), kTelnetWill, kTelnetWont, option);
    case kTelnetDont:  // the client tells the door to stop, or refuses the offer
      return Stopped(ours_[option], kTelnetWont, option);
    case kTelnetWill:  // the client offers to do it
      return Asked(theirs_[option], ClientMay(option), kTelnetDo, kTelnetDont, option);
    case kTelnetWont:  // the client stops doing it
      return Stopped(theirs_[option], kTelnetDont, option);
    default:
      return {};
  }
}

// An agreement to what the door offered, or what is on already, is not answered; a request is
// agreed to with `yes` or refused with `no`.
std::string TelnetOptions::Asked(State& state, bool allowed, uint8_t yes, uint8_t no,
                                 uint8_t option) {
  if (state == State::kOffered) state = State::kYes;
  if (state == State::kYes) return {};
  if (!allowed) return Command(no, option);
  state = State::kYes;
  return Command(yes, option);
}

// Turning off what is on is confirmed with `verb`; what is off already, or only offered (then the
// request is the refusal), is not answered.
std::string TelnetOptions::Stopped(State& state, uint8_t verb, uint8_t option) {
  bool was_on = state == State::kYes;
  state = State::kNo;
  return was_on ? Command(verb, option) : std::string();
}

}  // namespace mq::machine

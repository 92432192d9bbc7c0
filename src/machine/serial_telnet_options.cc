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
    case kTelnetDo:
      return Do(option);
    case kTelnetDont:
      return Dont(option);
    case kTelnetWill:
      return Will(option);
    case kTelnetWont:
      return Wont(option);
    default:
      return {};
  }
}

// The client asks the door to do an option, or agrees to the door's offer.
std::string TelnetOptions::Do(uint8_t option) {
  State& state = ours_[option];
  if (state == State::kOffered) state = State::kYes;
  if (state == State::kYes) return {};
  if (!DoorMay(option)) return Command(kTelnetWont, option);
  state = State::kYes;
  return Command(kTelnetWill, option);
}

// The client tells the door to stop, or refuses its offer.
std::string TelnetOptions::Dont(uint8_t option) {
  State& state = ours_[option];
  bool was_on = state == State::kYes;
  state = State::kNo;
  return was_on ? Command(kTelnetWont, option) : std::string();
}

// The client offers to do an option.
std::string TelnetOptions::Will(uint8_t option) {
  State& state = theirs_[option];
  if (state == State::kYes) return {};
  if (!ClientMay(option)) return Command(kTelnetDont, option);
  state = State::kYes;
  return Command(kTelnetDo, option);
}

// The client stops doing an option.
std::string TelnetOptions::Wont(uint8_t option) {
  State& state = theirs_[option];
  bool was_on = state == State::kYes;
  state = State::kNo;
  return was_on ? Command(kTelnetDont, option) : std::string();
}

}  // namespace mq::machine

#include "machine/serial_telnet_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mq::machine {
namespace {

struct Received {
  uint8_t verb, option;
};

constexpr uint8_t kBinary = 0, kTimingMark = 6, kTerminalType = 24, kWindowSize = 31,
                  kLineMode = 34;

std::string Reply(uint8_t verb, uint8_t option) {
  return {'\xff', static_cast<char>(verb), static_cast<char>(option)};
}

TEST(TelnetOptionsTest, OfferIsEchoAndSuppressGoAhead) {
  TelnetOptions options;
  EXPECT_EQ(options.Offer(), "\xff\xfb\x01\xff\xfb\x03");
  EXPECT_FALSE(options.Doing(kTelnetEcho)) << "not before the client agrees";
}

// What the door answers to what a client sends after the offer, and what it then does.
TEST(TelnetOptionsTest, AnswersChangesAndRefusalsAndNeverAnAcknowledgement) {
  constexpr uint8_t kDo = kTelnetDo, kDont = kTelnetDont, kWill = kTelnetWill, kWont = kTelnetWont,
                    kEcho = kTelnetEcho, kSga = kTelnetSuppressGoAhead;
  struct Row {
    const char* name;
    std::vector<Received> received;
    std::string replies;
    bool echoing;
  } rows[] = {
      {"the client agrees to both", {{kDo, kEcho}, {kDo, kSga}}, "", true},
      {"agreement repeated", {{kDo, kEcho}, {kDo, kEcho}, {kDo, kSga}, {kDo, kSga}}, "", true},
      {"the client refuses the echo", {{kDont, kEcho}, {kDont, kEcho}}, "", false},
      {"refused, then asked for", {{kDont, kEcho}, {kDo, kEcho}}, Reply(kWill, kEcho), true},
      {"agreed, then stopped",
       {{kDo, kEcho}, {kDont, kEcho}, {kDont, kEcho}},
       Reply(kWont, kEcho),
       false},
      {"stopped, then asked for again",
       {{kDo, kEcho}, {kDont, kEcho}, {kDo, kEcho}},
       Reply(kWont, kEcho) + Reply(kWill, kEcho),
       true},
      {"options the door does not do",
       {{kDo, kBinary}, {kDo, kTimingMark}, {kDo, kLineMode}, {kDo, kTerminalType}},
       Reply(kWont, kBinary) + Reply(kWont, kTimingMark) + Reply(kWont, kLineMode) +
           Reply(kWont, kTerminalType),
       false},
      {"stopping what the door never did", {{kDont, kBinary}, {kDont, kWindowSize}}, "", false},
      {"options of the client's side the door does not want",
       {{kWill, kWindowSize}, {kWill, kTerminalType}, {kWill, kEcho}, {kWill, kBinary}},
       Reply(kDont, kWindowSize) + Reply(kDont, kTerminalType) + Reply(kDont, kEcho) +
           Reply(kDont, kBinary),
       false},
      {"the client suppresses go-ahead too",
       {{kWill, kSga}, {kWill, kSga}, {kWont, kSga}, {kWont, kSga}},
       Reply(kDo, kSga) + Reply(kDont, kSga),
       false},
      {"the client stops what it never did", {{kWont, kWindowSize}, {kWont, kEcho}}, "", false},
      {"a PuTTY-like opening",
       {{kWill, kWindowSize}, {kWill, kTerminalType}, {kDo, kEcho}, {kWill, kSga}, {kDo, kSga}},
       Reply(kDont, kWindowSize) + Reply(kDont, kTerminalType) + Reply(kDo, kSga),
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TelnetOptions options;
    options.Offer();
    std::string replies;
    for (const Received& r : row.received) replies += options.Answer(r.verb, r.option);
    EXPECT_EQ(replies, row.replies);
    EXPECT_EQ(options.Doing(kEcho), row.echoing);
  }
}

// Without its offer (a line the door did not open), a request for echo is a change: agreed to.
TEST(TelnetOptionsTest, RequestsWithoutTheOfferAreAgreedToOnce) {
  TelnetOptions options;
  EXPECT_EQ(options.Answer(kTelnetDo, kTelnetEcho), "\xff\xfb\x01");
  EXPECT_EQ(options.Answer(kTelnetDo, kTelnetEcho), "");
  EXPECT_EQ(options.Answer(kTelnetDo, kTelnetSuppressGoAhead), "\xff\xfb\x03");
  EXPECT_EQ(options.Answer(240, kTelnetEcho), "") << "no option verb";
}

// Two doors on one connection, each answering the other, fall silent: nothing is answered for
// ever, whichever side starts.
TEST(TelnetOptionsTest, TwoAnsweringSidesFallSilent) {
  for (uint8_t start : {kTelnetDo, kTelnetDont, kTelnetWill, kTelnetWont}) {
    for (uint8_t option : {kTelnetEcho, kTelnetSuppressGoAhead, kBinary, kWindowSize}) {
      TelnetOptions a, b;
      std::string to_b = a.Offer() + Reply(start, option);
      std::string to_a = b.Offer();
      int exchanges = 0;
      while ((!to_a.empty() || !to_b.empty()) && exchanges < 10) {
        std::string next_to_a, next_to_b;
        for (size_t i = 0; i + 2 < to_b.size(); i += 3)
          next_to_a +=
              b.Answer(static_cast<uint8_t>(to_b[i + 1]), static_cast<uint8_t>(to_b[i + 2]));
        for (size_t i = 0; i + 2 < to_a.size(); i += 3)
          next_to_b +=
              a.Answer(static_cast<uint8_t>(to_a[i + 1]), static_cast<uint8_t>(to_a[i + 2]));
        to_a = next_to_a;
        to_b = next_to_b;
        ++exchanges;
      }
      EXPECT_LT(exchanges, 10) << int{start} << " " << int{option};
    }
  }
}

}  // namespace
}  // namespace mq::machine

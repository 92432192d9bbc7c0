/*
 * Checks TelnetFilter on byte strings alone, with no endpoint or socket. The table tests feed each
 * row's reads in turn to one filter, so whatever it must remember between reads is put to the
 * test, and compare the joined data with what the caller really typed. Answers to option requests
 * don't come back with that data; they gather in the filter until TakeReplies fetches them. The
 * outgoing direction is a static function that keeps nothing between calls.
 */
#include "machine/serial_telnet_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mq::machine {
namespace {

using namespace std::string_literals;

TEST(TelnetFilterTest, KeepsDataAndDropsCommandsEvenWhenSplitBetweenReads) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::string data;
  } cases[] = {
      {"plain text", {"hello"}, "hello"},
      {"option commands",
       {"a\xff\xfb\x01"
        "b\xff\xfc\x03"
        "c\xff\xfd\x18\xff\xfe\x22"
        "d"},
       "abcd"},
      {"two-byte commands", {"x\xff\xf1y\xff\xf9z\xff\xf6"}, "xyz"},
      {"IAC IAC is one 255", {"\xff\xff"}, "\xff"},
      {"IAC IAC split",
       {"1\xff",
        "\xff"
        "2"},
       "1\xff"
       "2"},
      {"command split after IAC",
       {"a\xff", "\xfb",
        "\x01"
        "b"},
       "ab"},
      {"window size", {"q\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0r"s}, "qr"},
      {"window size split over reads",
       {"q\xff", "\xfa\x1f\x00"s, "\x50\x00\x19\xff"s, "\xf0r"},
       "qr"},
      {"window size holding a doubled 255",
       {"\xff\xfa\x1f\xff\xff\x00\x00\x19\xff\xf0"
        "ok"s},
       "ok"},
      {"unterminated sub-negotiation ends at the next command",
       {"\xff\xfa\x1f\x00\x50\xff\xfb\x01"
        "go"s},
       "go"},
      {"CR NUL", {"yes\r", "\0no"s}, "yes\rno"},
      {"CR LF", {"yes\r\nno\r", "\n"}, "yes\rno\r"},
      {"lone CR, LF and NUL", {"a\rb\nc\0d"s}, "a\rb\nc\0d"s},
      {"CR CR LF", {"\r\r\n"}, "\r\r"},
  };
  // In the "CR NUL" row the first read already yields "yes\r", so the filter must remember that CR
  // to drop the NUL opening the next read. A NUL after any other byte is data, as in "c\0d".
  for (const Case& c : cases) {
    TelnetFilter filter;
    std::string data;
    for (const std::string& read : c.reads) data += filter.Input(read);
    EXPECT_EQ(data, c.data) << c.name;
  }
}

// Option requests are answered whole, also when split between reads; nothing inside a
// sub-negotiation or data is taken for one.
TEST(TelnetFilterTest, OptionRequestsAmongTheBytesGetTheirAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::string data, replies;
  } cases[] = {
      {"agreement to the offer", {"\xff\xfd\x01\xff\xfd\x03ok"}, "ok", ""},
      {"a refusal, split",
       {"a\xff", "\xfd",
        "\x18"
        "b"},
       "ab",
       "\xff\xfc\x18"},
      {"the client's offers", {"\xff\xfb\x1f\xff\xfb\x03"}, "", "\xff\xfe\x1f\xff\xfd\x03"},
      {"inside a sub-negotiation", {"\xff\xfa\x18\xfd\x18\xff\xf0x"}, "x", ""},
      {"data 255 then a verb's byte", {"\xff\xff\xfd\x18"}, "\xff\xfd\x18", ""},
      {"an unterminated sub-negotiation ends at a request",
       {"\xff\xfa\x1f\x00\xff\xfd\x05z"s},
       "z",
       "\xff\xfc\x05"},
  };
  for (const Case& c : cases) {
    TelnetFilter filter;
    // The offer comes first because the DO ECHO and DO SUPPRESS-GO-AHEAD of the first row count as
    // agreement to it and so get no reply.
    filter.Offer();
    std::string data;
    for (const std::string& read : c.reads) data += filter.Input(read);
    EXPECT_EQ(data, c.data) << c.name;
    EXPECT_EQ(filter.TakeReplies(), c.replies) << c.name;
    // Taking the replies empties them, so no answer goes out twice.
    EXPECT_EQ(filter.TakeReplies(), "") << c.name;
  }
}

TEST(TelnetFilterTest, LongUnterminatedSubNegotiationGivesUp) {
  TelnetFilter filter;
  // With no IAC SE to end it, the sub-negotiation must be abandoned by length. Fewer than 1000 of
  // the 2000 x's may come out as data, and the next read must pass whole.
  std::string garbage = "\xff\xfa\x1f" + std::string(2000, 'x');
  EXPECT_LT(filter.Input(garbage).size(), 1000u);
  EXPECT_EQ(filter.Input("after"), "after");
}

TEST(TelnetFilterTest, OutputDoublesEvery255AndNothingElse) {
  EXPECT_EQ(TelnetFilter::Output("plain\r\n"), "plain\r\n");
  EXPECT_EQ(TelnetFilter::Output("\xff"), "\xff\xff");
  // The literal is split because "\xffb" would be read as one longer hex escape.
  EXPECT_EQ(TelnetFilter::Output("a\xff\xff"
                                 "b\xfe"),
            "a\xff\xff\xff\xff"
            "b\xfe");
  EXPECT_EQ(TelnetFilter::Output("\0\r"s), "\0\r"s);
}

}  // namespace
}  // namespace mq::machine

#include "machine/serial_line.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "fakes/fake_endpoint.h"
#include "machine/signals.h"

namespace mq::machine {
namespace {

class SerialLineTest : public ::testing::Test {
 protected:
  void Open(bool fossil = true) {
    int16_t status = 0;
    line_.SerialOpen(1, status, {.fossil = fossil});
    line_.SetCarrierEventEnabled(true);
  }

  // The order of these members matters: the opener refers to the state and the line to the opener,
  // so each has to be built before and destroyed after the one that uses it.
  fakes::FakeLineState state_;
  fakes::FakeOpener opener_{state_};
  SerialLine line_{opener_};
};

TEST_F(SerialLineTest, StatusWordTellsWhetherTheLineOpened) {
  // With fossil set, the status word is overwritten either way: a refused open turns 0x1954 into
  // 0. Without it the word is left alone, so 5 stays 5, and just IsOpen and LastOpenError tell
  // whether the open worked.
  struct Case {
    bool refuse_open;
    bool fossil;
    int16_t status_before;
    int16_t status_after;
    bool open;
  } cases[] = {
      {false, true, 0, kFossilPresent, true},
      {true, true, 0x1954, 0, false},
      {false, false, 5, 5, true},  // direct: the interrupt line is kept, unused
      {true, false, 0, 0, false},  // direct: a failed open is not reported
  };
  for (const Case& c : cases) {
    fakes::FakeLineState state;
    state.refuse_open = c.refuse_open;
    fakes::FakeOpener opener(state);
    SerialLine line(opener);
    int16_t status = c.status_before;
    line.SerialOpen(2, status, {.fossil = c.fossil});
    EXPECT_EQ(status, c.status_after) << c.refuse_open << c.fossil;
    EXPECT_EQ(line.IsOpen(), c.open);
    EXPECT_EQ(opener.last_port, 2);
    EXPECT_EQ(line.LastOpenError().empty(), c.open);
  }
}

TEST_F(SerialLineTest, ReadsReceivedBytesInOrderAndZeroWhenNoneWaits) {
  Open();
  EXPECT_FALSE(line_.SerialCharReady());
  EXPECT_EQ(line_.SerialReadChar(), 0);
  state_.input = "a\xe1\r";
  EXPECT_TRUE(line_.SerialCharReady());
  EXPECT_EQ(line_.SerialReadChar(), 'a');
  // The fake's three bytes were taken over in one go, so two are still held by the line itself
  // after the first is read.
  EXPECT_TRUE(line_.HasBufferedInput());
  EXPECT_EQ(line_.SerialReadChar(), 0xe1);  // bytes above 127 are codes, never negative
  EXPECT_EQ(line_.SerialReadChar(), '\r');
  EXPECT_EQ(line_.SerialReadChar(), 0);
  EXPECT_FALSE(line_.SerialCharReady());
}

TEST_F(SerialLineTest, PurgeDiscardsBufferedAndWaitingBytes) {
  Open();
  state_.input = "xy";
  ASSERT_TRUE(line_.SerialCharReady());  // now buffered in the line
  state_.input = "z";                    // and more still waiting at the endpoint
  line_.SerialPurgeInput();
  EXPECT_FALSE(line_.SerialCharReady());
  state_.input = "q";
  // Reading "q" first shows that neither "xy" nor "z" is left in front of it.
  EXPECT_EQ(line_.SerialReadChar(), 'q');
}

TEST_F(SerialLineTest, NoOpenPortIsQuiet) {
  // A port that was never opened has no carrier to lose, so it does not count as lost.
  EXPECT_FALSE(line_.SerialCarrierLost());
  EXPECT_FALSE(line_.SerialCharReady());
  EXPECT_EQ(line_.SerialReadChar(), 0);
  EXPECT_EQ(line_.Descriptor(), -1);
  line_.SerialSendString("nobody");
  EXPECT_FALSE(line_.TakeCarrierEvent());
}

TEST_F(SerialLineTest, SendsEveryByteInOrder) {
  Open();
  line_.SerialSendString("\x1b[2J\xdb\xff");
  line_.SerialSendString("ok");
  EXPECT_EQ(state_.sent, "\x1b[2J\xdb\xffok");
  EXPECT_FALSE(line_.TakeCarrierEvent());
}

TEST_F(SerialLineTest, SendStopsAtTheLossAndRaisesTheEventOnce) {
  Open();
  // The fake accepts three bytes and then hangs up, so "hello" is cut to "hel".
  state_.hang_up_after = 3;
  line_.SerialSendString("hello");
  EXPECT_EQ(state_.sent, "hel");
  EXPECT_TRUE(line_.SerialCarrierLost());
  EXPECT_TRUE(line_.TakeCarrierEvent());
  EXPECT_FALSE(line_.TakeCarrierEvent());
  // Once the loss has been seen, further sends and reads are dropped without raising the event a
  // second time.
  line_.SerialSendString("more");
  EXPECT_EQ(line_.SerialReadChar(), 0);
  EXPECT_EQ(state_.sent, "hel");
  EXPECT_FALSE(line_.TakeCarrierEvent());
}

TEST_F(SerialLineTest, ReadMeetingALostCarrierRaisesTheEvent) {
  Open();
  state_.input = "k";
  state_.carrier = false;
  EXPECT_TRUE(line_.SerialCarrierLost());
  EXPECT_FALSE(line_.TakeCarrierEvent());  // asking about the carrier is no event
  EXPECT_EQ(line_.SerialReadChar(), 'k');  // what arrived before the loss is still read
  EXPECT_EQ(line_.SerialReadChar(), 0);
  EXPECT_TRUE(line_.TakeCarrierEvent());
  EXPECT_TRUE(line_.LossSeen());
  EXPECT_FALSE(line_.SerialCharReady());
  EXPECT_FALSE(line_.TakeCarrierEvent());
}

TEST_F(SerialLineTest, DisabledEventIsNotRaised) {
  Open();
  line_.SetCarrierEventEnabled(false);
  state_.carrier = false;
  line_.SerialSendString("x");
  EXPECT_EQ(line_.SerialReadChar(), 0);
  EXPECT_FALSE(line_.TakeCarrierEvent());
  // Switching the event off silences the notice alone; the loss itself is still reported.
  EXPECT_TRUE(line_.SerialCarrierLost());
}

TEST_F(SerialLineTest, CloseGivesTheLineBackAndReopenWorks) {
  Open();
  state_.input = "ab";
  ASSERT_EQ(line_.SerialReadChar(), 'a');
  line_.SerialClose();
  EXPECT_FALSE(line_.IsOpen());
  EXPECT_EQ(state_.closes, 1);
  EXPECT_TRUE(state_.carrier);  // closing never hangs up
  // A closed line is not a lost one, although neither can carry data.
  EXPECT_FALSE(line_.SerialCarrierLost());

  int16_t status = 0;
  line_.SerialOpen(1, status, {.fossil = true});
  EXPECT_EQ(status, kFossilPresent);
  EXPECT_EQ(state_.opens, 2);
  state_.input = "c";
  // The "b" left unread before the close does not turn up after the reopen.
  EXPECT_EQ(line_.SerialReadChar(), 'c');
  line_.SerialSendString("back");
  EXPECT_EQ(state_.sent, "back");
}

TEST_F(SerialLineTest, ReopenAfterALossStartsAFreshWatch) {
  Open();
  state_.carrier = false;
  line_.SerialSendString("x");
  ASSERT_TRUE(line_.TakeCarrierEvent());
  state_.carrier = true;  // the caller is there again when the line is opened anew
  int16_t status = 0;
  // The line is opened again without a close in between, which has to clear the loss seen earlier.
  line_.SerialOpen(1, status, {.fossil = true});
  EXPECT_FALSE(line_.SerialCarrierLost());
  line_.SerialSendString("y");
  EXPECT_EQ(state_.sent, "y");
  state_.carrier = false;
  line_.SerialSendString("z");
  // The event was not enabled again after the second open, so the setting outlives a reopen.
  EXPECT_TRUE(line_.TakeCarrierEvent());
}

TEST_F(SerialLineTest, Utf8CallerGetsGlyphsAndTypesCp437ForTheWholeCall) {
  Open();
  EXPECT_EQ(line_.Charset(), LineCharset::kCp437);
  line_.SerialSendString("\x1b[1;1f\xC9\xCD CAF\x90\r\n");
  EXPECT_EQ(state_.sent, "\x1b[1;1f\xC9\xCD CAF\x90\r\n") << "CP437: the bytes as they are";
  state_.sent.clear();
  line_.SetCharset(LineCharset::kUtf8);
  line_.SerialSendString("\x1b[1;1f\xC9\xCD CAF\x90\r\n");
  // The box characters C9 and CD become three bytes each and 90 becomes C3 89, while the escape
  // sequence, plain letters and line end pass unchanged.
  EXPECT_EQ(state_.sent, "\x1b[1;1f\xE2\x95\x94\xE2\x95\x90 CAF\xC3\x89\r\n");
  state_.input = "caf\xC3";
  std::string typed;
  while (line_.SerialCharReady()) typed += static_cast<char>(line_.SerialReadChar());
  EXPECT_EQ(typed, "caf") << "half a character waits for its other half";
  state_.input = "\xA9\r";
  while (line_.SerialCharReady()) typed += static_cast<char>(line_.SerialReadChar());
  // A9 completes the C3 kept from before; together they are one letter, which reaches the reader
  // as the single CP437 byte 82.
  EXPECT_EQ(typed, "caf\x82\r");
  // The idle refresh closes and opens the line again: the call stays in UTF-8.
  line_.SerialClose();
  Open();
  state_.sent.clear();
  line_.SerialSendString("\xDB");
  EXPECT_EQ(state_.sent, "\xE2\x96\x88");
}

TEST_F(SerialLineTest, HangupSignalCountsAsALostCarrier) {
  // The handler must be in place before the signal is raised, because SIGHUP ends the process by
  // default.
  InstallLineSignals();
  Open();
  raise(SIGHUP);
  EXPECT_TRUE(HangupSignalled());
  // The fake's carrier was not touched, so the signal alone makes the line count as lost.
  EXPECT_TRUE(line_.SerialCarrierLost());
  line_.SerialSendString("late");
  EXPECT_EQ(state_.sent, "");
  EXPECT_TRUE(line_.TakeCarrierEvent());
  // The signal mark belongs to the process and not to this line. Left set, it would make later
  // tests in the same run start with a lost carrier.
  ResetHangupSignalForTests();
}

// A read that did not fill the buffer took all there was: the next character comes from the
// line's own buffer, and once that is empty only the next read asks again.
TEST_F(SerialLineTest, AReadThatTakesAllThereWasIsNotFollowedByAnother) {
  Open();
  state_.input = "abc";
  EXPECT_EQ(line_.SerialReadChar(), 'a');
  EXPECT_EQ(state_.reads, 1);
  EXPECT_EQ(line_.SerialReadChar(), 'b');
  EXPECT_EQ(line_.SerialReadChar(), 'c');
  EXPECT_EQ(state_.reads, 1);
  EXPECT_EQ(line_.SerialReadChar(), 0);
  EXPECT_EQ(state_.reads, 2);

  state_.input = std::string(1500, 'x');  // more than one read takes
  EXPECT_EQ(line_.SerialReadChar(), 'x');
  EXPECT_EQ(state_.reads, 5) << "three full reads until one came back short";
}

// What the waits told the line, as the input loop asks it between two waits. Before any wait has
// looked, the line is asked in full; after one, a read is worth it only when the wait saw input,
// and the carrier is what the waits saw and the modem lines tell.
TEST_F(SerialLineTest, BetweenWaitsTheLineTellsWhatTheLastWaitFound) {
  Open();
  EXPECT_TRUE(line_.MayHaveInput());
  EXPECT_FALSE(line_.WatchedCarrierLost());
  EXPECT_EQ(state_.carrier_asks, 1) << "no wait has looked yet";
  state_.input = "q";
  line_.NoteWait(LineWake::kNothing);
  EXPECT_FALSE(line_.MayHaveInput());
  EXPECT_EQ(line_.SerialReadChar(), 'q') << "a plain read still reads";
  struct Row {
    LineWake found;
    bool may_have_input;
    bool lost;
  };
  for (const Row& row :
       {Row{LineWake::kNothing, false, false}, Row{LineWake::kInput, true, false},
        Row{LineWake::kUnknown, true, false}, Row{LineWake::kHungUp, true, true}}) {
    SCOPED_TRACE(static_cast<int>(row.found));
    line_.NoteWait(row.found);
    EXPECT_EQ(line_.MayHaveInput(), row.may_have_input);
    EXPECT_EQ(line_.WatchedCarrierLost(), row.lost);
    EXPECT_EQ(line_.LossSeen(), row.lost);
  }
  EXPECT_TRUE(line_.SerialCarrierLost());
  EXPECT_FALSE(line_.TakeCarrierEvent()) << "a hang-up the wait saw is no event";
}

}  // namespace
}  // namespace mq::machine

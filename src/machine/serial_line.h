#pragma once
// The door's serial-port operations on top of an endpoint, with the carrier event: a flag raised
// when a read or a send meets a lost carrier, acted on by the door at its next safe point.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "machine/cp437_utf8.h"
#include "machine/serial_endpoint.h"

namespace mq::machine {

inline constexpr int16_t kFossilPresent = 0x1954;

// What a wait on the line's descriptor found: input, nothing, a hang-up, or it ended without a
// look (a signal).
enum class LineWake { kUnknown, kNothing, kInput, kHungUp };

// What the caller's terminal shows: the PC's own bytes, or UTF-8 (the door still works in CP437;
// the line converts both ways).
enum class LineCharset { kCp437, kUtf8 };

// How SerialOpen is asked to open the line. The settings default to what the door passes: data
// bits 0, parity 0 and speed 0 keep the line as the BBS set it, flow control 3 is XON/XOFF with
// RTS/CTS. They are accepted and left alone here; only the driver choice changes anything.
struct SerialOpenOptions {
  int data_bits = 0;
  int parity = 0;
  int32_t speed = 0;
  int flow_control = 3;
  bool fossil = false;  // true: FOSSIL, false: the direct UART
};

class SerialLine {
 public:
  explicit SerialLine(EndpointOpener& opener) : opener_(opener) {}

  // FOSSIL (options.fossil): status receives 0x1954 exactly when the endpoint opened and is
  // usable. Direct: status is the interrupt line, kept but without effect here; open failures are
  // ignored.
  void SerialOpen(int port, int16_t& status, const SerialOpenOptions& options);
  void SerialClose();
  // The idle refresh: the line's settings put on again while the door keeps holding it.
  void SerialRefresh();
  void SerialPurgeInput();
  bool SerialCharReady();
  int SerialReadChar();      // 0 when nothing waits
  bool SerialCarrierLost();  // false when no port is open
  void SerialSendString(std::string_view text);

  bool IsOpen() const { return endpoint_ != nullptr; }
  int Descriptor() const;
  // For the waiter, without touching the line: received bytes wait here already, or the line
  // was found gone (its descriptor would only report the hang-up again).
  bool HasBufferedInput() const { return !received_.empty(); }
  bool LossSeen() const { return gone_; }
  // Told by the waiter after each wait on Descriptor(). A hang-up there is a lost carrier, as a
  // read meeting the end of the line is.
  void NoteWait(LineWake found);
  // For the input loop between its waits, which watch the line, so that a pass asks the system
  // nothing the last wait already told. MayHaveInput: bytes wait here, or neither a read nor a wait
  // has found the line empty since the last look. WatchedCarrierLost: a loss a wait, a read or a
  // send met, the hang-up signal, or the modem lines where the device has them. A line no wait
  // has looked at yet is asked in full, as SerialCarrierLost asks.
  bool MayHaveInput() const { return !received_.empty() || !watched_ || !empty_seen_; }
  bool WatchedCarrierLost();
  // Why the last SerialOpen found no usable line; empty after a good open.
  const std::string& LastOpenError() const { return open_error_; }

  // Kept across SerialClose and SerialOpen, for the whole call.
  void SetCharset(LineCharset charset) { charset_ = charset; }
  LineCharset Charset() const { return charset_; }

  void SetCarrierEventEnabled(bool enabled) { event_enabled_ = enabled; }
  // True once after the event was raised while enabled.
  bool TakeCarrierEvent();

 private:
  void Fill();
  void MeetLoss();
  void Receive(const char* bytes, int count);

  EndpointOpener& opener_;
  std::unique_ptr<LineEndpoint> endpoint_;
  std::deque<unsigned char> received_;
  bool gone_ = false;
  bool watched_ = false;     // a wait has looked at this line
  bool empty_seen_ = false;  // the last read or wait found nothing more to read
  bool event_enabled_ = false;
  bool event_raised_ = false;
  bool event_fired_ = false;  // the event fires once for each loss
  std::string open_error_;
  LineCharset charset_ = LineCharset::kCp437;
  Utf8KeyDecoder decoder_;
};

}  // namespace mq::machine

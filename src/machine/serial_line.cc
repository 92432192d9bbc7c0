/*
 * Queues the caller's bytes between the endpoint and the door, and gathers the signs of a lost
 * line into one lasting state. Input calls go through Fill, which reads the endpoint only when the
 * queue is empty; sends bypass the queue. Both report a loss to MeetLoss, and gone_ then holds
 * until the next SerialOpen.
 */
#include "machine/serial_line.h"

#include "machine/signals.h"

namespace mq::machine {

namespace {

// Beyond this the kernel's buffer (and flow control) holds what the caller types.
constexpr size_t kMostBuffered = 4096;

}  // namespace

void SerialLine::SerialOpen(int port, int16_t& status, const SerialOpenOptions& options) {
  // The old endpoint goes first: its destructor restores the line's settings, which would undo
  // those of a new endpoint on the same line.
  SerialClose();
  open_error_.clear();
  endpoint_ = opener_.Open(port, &open_error_);
  if (endpoint_ == nullptr && open_error_.empty()) open_error_ = "the line cannot be opened";
  gone_ = false;
  watched_ = false;
  empty_seen_ = false;
  event_raised_ = false;
  event_fired_ = false;
  if (options.fossil) status = endpoint_ ? kFossilPresent : 0;
}

void SerialLine::SerialClose() {
  endpoint_.reset();
  received_.clear();
  decoder_.Reset();
}

void SerialLine::SerialRefresh() {
  if (endpoint_) endpoint_->ReapplySettings();
}

void SerialLine::SerialPurgeInput() {
  // Fill reads nothing while bytes are queued, so the queue is emptied before it as well as after.
  received_.clear();
  Fill();
  received_.clear();
}

bool SerialLine::SerialCharReady() {
  Fill();
  return !received_.empty();
}

int SerialLine::SerialReadChar() {
  Fill();
  if (received_.empty()) return 0;
  int code = received_.front();
  received_.pop_front();
  return code;
}

bool SerialLine::SerialCarrierLost() {
  if (!endpoint_) return false;
  return gone_ || HangupSignalled() || !endpoint_->CarrierPresent();
}

void SerialLine::NoteWait(LineWake found) {
  if (!endpoint_) return;
  watched_ = true;
  // Only gone_ is set here; the carrier event follows when the next Fill or send calls MeetLoss.
  if (found == LineWake::kHungUp) gone_ = true;
  empty_seen_ = found == LineWake::kNothing;
}

bool SerialLine::WatchedCarrierLost() {
  if (!endpoint_) return false;
  if (gone_ || HangupSignalled()) return true;
  return watched_ ? !endpoint_->ModemCarrierPresent() : !endpoint_->CarrierPresent();
}

void SerialLine::SerialSendString(std::string_view text) {
  if (!endpoint_ || text.empty()) return;
  std::string converted;
  if (charset_ == LineCharset::kUtf8) {
    // text is only a view, so converted must outlive the Write below.
    converted = Utf8OfCp437(text);
    text = converted;
  }
  if (gone_ || HangupSignalled() || !endpoint_->Write(text)) MeetLoss();
}

int SerialLine::Descriptor() const {
  return endpoint_ ? endpoint_->Descriptor() : -1;
}

bool SerialLine::TakeCarrierEvent() {
  bool raised = event_raised_;
  event_raised_ = false;
  return raised;
}

void SerialLine::Fill() {
  if (!endpoint_) return;
  if (gone_ || HangupSignalled()) {
    MeetLoss();
    return;
  }
  if (!received_.empty()) return;  // read again once these are taken
  char buffer[512];
  // In CP437, eight full reads of 512 bytes reach the 4096 limit and end the loop.
  while (received_.size() < kMostBuffered) {
    int n = endpoint_->Read(buffer, sizeof buffer);
    if (n < 0) {
      MeetLoss();
      return;
    }
    Receive(buffer, n);
    // A read that does not fill the buffer took all there was: another would find nothing.
    if (n < static_cast<int>(sizeof buffer)) {
      empty_seen_ = true;
      return;
    }
  }
}

void SerialLine::Receive(const char* bytes, int count) {
  if (charset_ == LineCharset::kCp437) {
    received_.insert(received_.end(), bytes, bytes + count);
    return;
  }
  for (int i = 0; i < count; ++i) {
    int code = decoder_.Feed(static_cast<uint8_t>(bytes[i]));
    if (code >= 0) received_.push_back(static_cast<unsigned char>(code));
  }
}

void SerialLine::MeetLoss() {
  gone_ = true;
  // event_fired_ stays set after TakeCarrierEvent, so further reads on the dead line raise
  // nothing. A loss met while events are disabled can still raise one after enabling.
  if (event_enabled_ && !event_fired_) {
    event_raised_ = true;
    event_fired_ = true;
  }
}

}  // namespace mq::machine

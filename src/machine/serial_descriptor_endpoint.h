#pragma once
// The one endpoint shape behind every kind of line: bytes in from one descriptor, bytes out to
// another (often the same), in non-blocking mode while the door holds them.
#include <memory>
#include <string_view>

#include "machine/serial_endpoint.h"
#include "machine/serial_telnet_filter.h"
#include "machine/serial_tty_mode.h"

namespace mq::machine {

// A send that makes no progress for this long means the caller is gone: a dead peer or a line
// held by flow control for a minute must not hold the door for ever.
inline constexpr int kWriteStallLimitMilliseconds = 60000;

struct DescriptorLine {
  int in_fd = -1;
  int out_fd = -1;
  bool owned = false;   // a device or connection the door opened itself: closed on release
  bool telnet = false;  // offer echo, answer options, strip telnet commands, double 255
  int write_stall_limit_ms = kWriteStallLimitMilliseconds;
};

class DescriptorEndpoint final : public LineEndpoint {
 public:
  // Takes the descriptors as they are and puts them in non-blocking mode; `tty` (may be null)
  // holds the terminal settings to give back.
  DescriptorEndpoint(const DescriptorLine& line, std::unique_ptr<TtyMode> tty);
  ~DescriptorEndpoint() override;
  DescriptorEndpoint(const DescriptorEndpoint&) = delete;
  DescriptorEndpoint& operator=(const DescriptorEndpoint&) = delete;

  int Read(char* buffer, int size) override;
  bool Write(std::string_view bytes) override;
  bool CarrierPresent() override;
  bool ModemCarrierPresent() override;
  int Descriptor() const override { return line_.in_fd; }
  void ReapplySettings() override;

 private:
  int ReadRaw(char* buffer, int size);
  // Leaves the data among the `n` bytes received at the start of `buffer` and answers the
  // option requests among them; the number of data bytes.
  int TelnetData(char* buffer, int n);
  bool WriteAll(std::string_view bytes);
  bool WaitWritable(int milliseconds);
  bool HungUp(int fd) const;

  DescriptorLine line_;
  std::unique_ptr<TtyMode> tty_;
  TelnetFilter telnet_;
  int in_flags_ = -1;
  int out_flags_ = -1;
  bool out_is_socket_ = false;
  bool gone_ = false;
};

}  // namespace mq::machine

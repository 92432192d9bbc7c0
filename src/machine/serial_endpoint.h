#pragma once
// One endpoint of the caller's line: a tty device, an inherited descriptor (socket or pipe) or
// standard I/O. Small on purpose: SerialLine builds the door's serial operations on top of it.
#include <memory>
#include <string>
#include <string_view>

namespace mq::machine {

class LineEndpoint {
 public:
  // The destructor gives the line back as it was found (termios, blocking mode) and never hangs
  // up the caller: inherited descriptors stay open, devices are closed without dropping DTR.
  virtual ~LineEndpoint() = default;
  // Never blocks: > 0 bytes read, 0 when nothing waits, -1 when the caller is gone.
  virtual int Read(char* buffer, int size) = 0;
  // Sends every byte in order (telnet: 255 doubled); false once the caller is gone.
  virtual bool Write(std::string_view bytes) = 0;
  // DCD where the device has modem lines; otherwise "the connection is still up".
  virtual bool CarrierPresent() = 0;
  // The carrier as far as the modem lines tell it, asking the system nothing where there are none:
  // a wait on Descriptor() reports a hang-up itself. An endpoint that cannot tell asks in full.
  virtual bool ModemCarrierPresent() { return CarrierPresent(); }
  // The descriptor to poll() for input, -1 when there is none.
  virtual int Descriptor() const = 0;
  // Puts the door's settings on the line again (somebody may have changed them), without ever
  // letting go of it: the line never falls back to its own settings while the door runs.
  virtual void ReapplySettings() {}
};

// Maps a port number to an endpoint (QLWORK_COM<n>, else /dev/ttyS<n-1>).
class EndpointOpener {
 public:
  virtual ~EndpointOpener() = default;
  // nullptr with *error set when the endpoint cannot be opened or used. A port's default device
  // that is no serial port with a caller is Failure(err::kDeviceUnavailable) instead, naming the
  // device and the setting to give.
  virtual std::unique_ptr<LineEndpoint> Open(int port, std::string* error) = 0;
  // Makes port n open `spec` ("fd:N", "fd:N:raw", "stdio", a device path) from now on, as when
  // a drop file names the caller's socket. Takes precedence over the default device.
  virtual void MapPort(int port, const std::string& spec) = 0;
};

// The real opener of this platform; port n's default device is `device_prefix` followed by n-1.
std::unique_ptr<EndpointOpener> MakeSystemEndpointOpener(
    const std::string& device_prefix = "/dev/ttyS");

}  // namespace mq::machine

// Port numbers to lines: a mapping made at run time (a drop file naming the caller's socket)
// first, then QLWORK_COM<n>, else the port's own device /dev/ttyS<n-1>.
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "machine/failure.h"
#include "machine/serial_endpoint.h"
#include "machine/serial_endpoint_spec.h"

namespace mq::machine {

namespace {

std::string SettingOf(int port) {
  return "QLWORK_COM" + std::to_string(port);
}

class SystemEndpointOpener final : public EndpointOpener {
 public:
  explicit SystemEndpointOpener(std::string device_prefix)
      : device_prefix_(std::move(device_prefix)) {}

  std::unique_ptr<LineEndpoint> Open(int port, std::string* error) override {
    auto mapped = mapped_.find(port);
    if (mapped != mapped_.end()) return OpenEndpoint(mapped->second, error);
    const char* named = std::getenv(SettingOf(port).c_str());
    if (named != nullptr && *named != '\0') return OpenEndpoint(named, error);
    if (port < 1) {
      if (error) *error = "port " + std::to_string(port) + " has no line";
      return nullptr;
    }
    return OpenPortDevice(port);
  }
  void MapPort(int port, const std::string& spec) override { mapped_[port] = spec; }

 private:
  // Nobody named this port's line, so the sysop may well have forgotten to: the call would be
  // played to a device no caller is on (most PCs have /dev/ttyS0 with no UART behind it) while
  // the caller, on standard I/O, sees nothing. Such a device ends the call through the error path,
  // with the setting to give. Carrier detect counts at the first open only: later the caller may
  // have hung up, which the carrier watch handles.
  std::unique_ptr<LineEndpoint> OpenPortDevice(int port) {
    std::string path = device_prefix_ + std::to_string(port - 1);
    bool first = opened_.insert(port).second;
    std::string why;
    auto endpoint =
        OpenSerialPortEndpoint(path, /*need_carrier=*/first, &why, kWriteStallLimitMilliseconds);
    if (!endpoint) {
      std::string setting = SettingOf(port);
      throw Failure(err::kDeviceUnavailable, 0,
                    "no serial port with a caller at " + path + " (" + why + "): set " + setting +
                        " to the caller's line (" + setting + "=stdio for standard I/O)");
    }
    return endpoint;
  }

  std::string device_prefix_;
  std::map<int, std::string> mapped_;
  std::set<int> opened_;
};

}  // namespace

std::unique_ptr<EndpointOpener> MakeSystemEndpointOpener(const std::string& device_prefix) {
  return std::make_unique<SystemEndpointOpener>(device_prefix);
}

}  // namespace mq::machine

// Port numbers to lines: QLWORK_COM<n> when set, else /dev/ttyS<n-1>; a mapping made at run
// time (a drop file naming the caller's socket) comes first.
#include <cstdlib>
#include <map>
#include <string>

#include "machine/serial_endpoint.h"
#include "machine/serial_endpoint_spec.h"

namespace mq::machine {

namespace {

std::string DefaultSpecForPort(int port) {
  std::string variable = "QLWORK_COM" + std::to_string(port);
  const char* value = std::getenv(variable.c_str());
  if (value != nullptr && *value != '\0') return value;
  if (port < 1) return {};
  return "/dev/ttyS" + std::to_string(port - 1);
}

class SystemEndpointOpener final : public EndpointOpener {
 public:
  std::unique_ptr<LineEndpoint> Open(int port, std::string* error) override {
    auto mapped = mapped_.find(port);
    std::string spec = mapped != mapped_.end() ? mapped->second : DefaultSpecForPort(port);
    if (spec.empty()) {
      if (error) *error = "port " + std::to_string(port) + " has no line";
      return nullptr;
    }
    return OpenEndpoint(spec, error);
  }
  void MapPort(int port, const std::string& spec) override { mapped_[port] = spec; }

 private:
  std::map<int, std::string> mapped_;
};

}  // namespace

std::unique_ptr<EndpointOpener> MakeSystemEndpointOpener() {
  return std::make_unique<SystemEndpointOpener>();
}

}  // namespace mq::machine

#include "machine/serial_endpoint_spec.h"

#include <charconv>

namespace mq::machine {

namespace {

constexpr std::string_view kDescriptorPrefix = "fd:";
constexpr std::string_view kRawSuffix = ":raw";
constexpr int kHighestDescriptor = 65535;

std::optional<int> DescriptorNumber(std::string_view digits) {
  int number = -1;
  auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size() ||
      number < 0 || number > kHighestDescriptor) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::optional<EndpointSpec> ParseEndpointSpec(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<EndpointSpec> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (text.empty()) return fail("no line named");
  if (text == "stdio") return EndpointSpec{EndpointSpec::Kind::kStdio, {}, -1, false};
  if (text.starts_with(kDescriptorPrefix)) {
    std::string_view rest = text.substr(kDescriptorPrefix.size());
    bool raw = rest.ends_with(kRawSuffix);
    if (raw) rest.remove_suffix(kRawSuffix.size());
    auto number = DescriptorNumber(rest);
    if (!number) return fail("bad descriptor line \"" + std::string(text) + "\"");
    return EndpointSpec{EndpointSpec::Kind::kDescriptor, {}, *number, raw};
  }
  if (text.front() != '/')
    return fail("a device line must be an absolute path: " + std::string(text));
  return EndpointSpec{EndpointSpec::Kind::kDevice, std::string(text), -1, false};
}

std::unique_ptr<LineEndpoint> OpenEndpoint(const std::string& spec, std::string* error,
                                           int write_stall_limit_ms) {
  auto parsed = ParseEndpointSpec(spec, error);
  if (!parsed) return nullptr;
  switch (parsed->kind) {
    case EndpointSpec::Kind::kStdio:
      return OpenStdioEndpoint(error, write_stall_limit_ms);
    case EndpointSpec::Kind::kDescriptor:
      return OpenDescriptorEndpoint(parsed->descriptor, parsed->raw, error, write_stall_limit_ms);
    case EndpointSpec::Kind::kDevice:
      return OpenDeviceEndpoint(parsed->path, error, write_stall_limit_ms);
  }
  return nullptr;
}

}  // namespace mq::machine

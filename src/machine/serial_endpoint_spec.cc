/*
 * Turns the text name of a line into a checked description and hands that to the opener for its
 * kind. Parsing touches no device or connection, so a malformed name is refused before anything is
 * opened. The prefix selects the parser, and text without a known prefix counts as a device path
 * if it starts with a slash.
 */
#include "machine/serial_endpoint_spec.h"

#include <charconv>

namespace mq::machine {

namespace {

constexpr std::string_view kDescriptorPrefix = "fd:";
constexpr std::string_view kTcpPrefix = "tcp:";
constexpr std::string_view kRawSuffix = ":raw";
constexpr int kHighestDescriptor = 65535;
constexpr int kHighestTcpPort = 65535;

std::optional<int> NumberUpTo(std::string_view digits, int lowest, int highest) {
  int number = -1;
  auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole text must be the number: "12x" fails because parsing stops at the x, and "70000"
  // fails against a highest value of 65535. The empty case needs no special care from callers.
  if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size() ||
      number < lowest || number > highest) {
    return std::nullopt;
  }
  return number;
}

// The text without ":raw" at its end; `raw` tells whether it was there.
std::string_view WithoutRaw(std::string_view text, bool& raw) {
  raw = text.ends_with(kRawSuffix);
  if (raw) text.remove_suffix(kRawSuffix.size());
  return text;
}

std::optional<EndpointSpec> DescriptorSpec(std::string_view text) {
  EndpointSpec spec;
  spec.kind = EndpointSpec::Kind::kDescriptor;
  // For "fd:5:raw" the prefix goes first, leaving "5:raw"; then the suffix goes, which sets
  // spec.raw and leaves "5" as the number.
  auto number = NumberUpTo(WithoutRaw(text.substr(kDescriptorPrefix.size()), spec.raw), 0,
                           kHighestDescriptor);
  if (!number) return std::nullopt;
  spec.descriptor = *number;
  return spec;
}

// HOST:PORT, the port after the last colon; an IPv6 address goes in brackets: [::1]:4000.
std::optional<EndpointSpec> TcpSpec(std::string_view text) {
  EndpointSpec spec;
  spec.kind = EndpointSpec::Kind::kTcp;
  // The suffix must go before the search for the last colon, which would otherwise find the one in
  // ":raw". From "tcp:[::1]:4000:raw" this leaves "[::1]:4000", which splits into host "::1" and
  // port 4000.
  std::string_view rest = WithoutRaw(text.substr(kTcpPrefix.size()), spec.raw);
  size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = rest.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  auto port = NumberUpTo(rest.substr(colon + 1), 1, kHighestTcpPort);
  // Checked after the brackets are gone, so "[]" counts as an empty host too.
  if (host.empty() || !port) return std::nullopt;
  spec.host = std::string(host);
  spec.tcp_port = *port;
  return spec;
}

}  // namespace

std::optional<EndpointSpec> ParseEndpointSpec(std::string_view text, std::string* error) {
  // Callers may pass a null error pointer; the refusal is then reported by the empty result alone.
  auto fail = [&](const std::string& why) -> std::optional<EndpointSpec> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (text.empty()) return fail("no line named");
  if (text == "stdio") {
    EndpointSpec spec;
    spec.kind = EndpointSpec::Kind::kStdio;
    return spec;
  }
  if (text.starts_with(kDescriptorPrefix)) {
    auto spec = DescriptorSpec(text);
    return spec ? spec : fail("bad descriptor line \"" + std::string(text) + "\"");
  }
  if (text.starts_with(kTcpPrefix)) {
    auto spec = TcpSpec(text);
    return spec ? spec
                : fail("bad tcp line \"" + std::string(text) +
                       "\" (tcp:HOST:PORT or tcp:HOST:PORT:raw)");
  }
  // Reading the first character is valid because empty text was refused above.
  if (text.front() != '/')
    return fail("a device line must be an absolute path: " + std::string(text));
  // The kind keeps its default, kDevice.
  EndpointSpec spec;
  spec.path = std::string(text);
  return spec;
}

bool NamesConnection(std::string_view text) {
  return text.starts_with(kTcpPrefix);
}

std::unique_ptr<LineEndpoint> OpenEndpoint(const std::string& spec, std::string* error,
                                           int write_stall_limit_ms) {
  // A parse failure has already filled in *error, so returning null is enough.
  auto parsed = ParseEndpointSpec(spec, error);
  if (!parsed) return nullptr;
  switch (parsed->kind) {
    case EndpointSpec::Kind::kStdio:
      return OpenStdioEndpoint(error, write_stall_limit_ms);
    case EndpointSpec::Kind::kDescriptor:
      return OpenDescriptorEndpoint(parsed->descriptor, parsed->raw, error, write_stall_limit_ms);
    case EndpointSpec::Kind::kDevice:
      return OpenDeviceEndpoint(parsed->path, error, write_stall_limit_ms);
    case EndpointSpec::Kind::kTcp:
      return OpenTcpEndpoint(parsed->host, parsed->tcp_port, parsed->raw, error,
                             write_stall_limit_ms);
  }
  return nullptr;
}

}  // namespace mq::machine

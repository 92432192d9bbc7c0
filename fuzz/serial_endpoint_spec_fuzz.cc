// Line names from the environment or a drop file: parsed or refused with a reason, never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "machine/serial_endpoint_spec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto spec = mq::machine::ParseEndpointSpec(text, &error);
  if (!spec && error.empty()) std::abort();
  if (spec && spec->kind == mq::machine::EndpointSpec::Kind::kDescriptor &&
      (spec->descriptor < 0 || spec->descriptor > 65535)) {
    std::abort();
  }
  if (spec && spec->kind == mq::machine::EndpointSpec::Kind::kTcp &&
      (spec->host.empty() || spec->tcp_port < 1 || spec->tcp_port > 65535)) {
    std::abort();
  }
  return 0;
}

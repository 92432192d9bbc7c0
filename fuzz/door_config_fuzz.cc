// The door's configuration file from a sysop, or any bytes: parsed or refused with a Failure.
// What parses holds no line end in any of its four fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "door/door_config.h"
#include "machine/failure.h"

namespace {

bool HasLineEnd(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto env = [](const std::string& name) -> std::optional<std::string> {
    if (name == "PCBDIR") return "\\Pcb";
    if (name == "EMPTY") return "";
    return std::nullopt;
  };
  try {
    mq::door::DoorConfig config = mq::door::ParseDoorConfig(bytes, env);
    if (HasLineEnd(config.DropFilePath) || HasLineEnd(config.BbsName) ||
        HasLineEnd(config.SysopFirstName) || HasLineEnd(config.SysopLastName)) {
      std::abort();
    }
  } catch (const mq::machine::Failure&) {
  }
  return 0;
}

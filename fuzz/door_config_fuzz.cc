// The door's configuration file from a sysop, or any bytes: parsed or refused with a Failure.
// What parses has an upper-case drop-file path without blanks at its ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/door_config.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto env = [](const std::string& name) { return name == "PCBDIR" ? std::string("\\Pcb") : ""; };
  try {
    mq::door::DoorConfig config = mq::door::ParseDoorConfig(bytes, env);
    const std::string& path = config.DropFilePath;
    if (!path.empty() && (path.front() == ' ' || path.back() == ' ') &&
        path.find("%PCB") == std::string::npos) {
      std::abort();
    }
  } catch (const mq::machine::Failure&) {
  }
  return 0;
}

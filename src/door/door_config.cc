#include "door/door_config.h"

#include <array>

#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/text.h"

namespace mq::door {

std::string SubstitutePlaceHolders(std::string text, const EnvLookup& env) {
  static constexpr std::array<std::string_view, 4> kNames{"PCBDRIVE", "PCBDIR", "PCBNODE",
                                                          "WCNODEID"};
  for (std::string_view name : kNames) {
    std::string holder = "%" + std::string(name) + "%";
    size_t at = text.find(holder);
    if (at != std::string::npos) text.replace(at, holder.size(), env(std::string(name)));
  }
  return text;
}

DoorConfig ParseDoorConfig(std::string_view bytes, const EnvLookup& env) {
  std::vector<std::string> lines = machine::SplitTextLines(bytes);
  if (lines.size() < 4) {
    throw machine::Failure(machine::err::kInputPastEnd, 0,
                           "the configuration file has fewer than four lines");
  }
  DoorConfig config;
  config.DropFilePath = SubstitutePlaceHolders(machine::UpperCase(machine::Trim(lines[0])), env);
  config.BbsName = machine::Trim(lines[1]);
  config.SysopFirstName = machine::Trim(lines[2]);
  config.SysopLastName = machine::Trim(lines[3]);
  config.rest.assign(lines.begin() + 4, lines.end());
  return config;
}

DoorConfig ReadDoorConfig(const std::string& name, const EnvLookup& env) {
  std::optional<std::string> bytes = machine::ReadFileBytes(machine::ResolveDosPath(name));
  if (!bytes) {
    throw machine::Failure(machine::err::kFileNotFound, 0,
                           "configuration file " + name + " not found");
  }
  return ParseDoorConfig(*bytes, env);
}

}  // namespace mq::door

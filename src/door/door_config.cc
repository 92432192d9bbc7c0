/*
 * Reads the door's configuration file into a DoorConfig and fills in environment values through
 * the caller's lookup. ReadDoorConfig only fetches the bytes; ParseDoorConfig works on them alone
 * and so needs no file. The first line passes through both substitutions, the others through
 * SubstituteEnvironment only.
 */
#include "door/door_config.h"

#include <array>

#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/text.h"

namespace mq::door {

namespace {

constexpr std::array<std::string_view, 4> kPlaceHolderNames{"PCBDRIVE", "PCBDIR", "PCBNODE",
                                                            "WCNODEID"};

bool NameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the NAME of a "%NAME%" at `at`, 0 when there is none.
size_t NameAt(std::string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && NameChar(text[end])) ++end;
  // Both a closing "%" and at least one name character are required, so "%%" gives 0. For "%AB%"
  // at 0, `end` is 3 and the length 2.
  return end < text.size() && text[end] == '%' && end > at + 1 ? end - at - 1 : 0;
}

bool IsPlaceHolderName(std::string_view name) {
  for (std::string_view each : kPlaceHolderNames)
    if (name == each) return true;
  return false;
}

}  // namespace

std::string SubstitutePlaceHolders(std::string text, const EnvLookup& env) {
  for (std::string_view name : kPlaceHolderNames) {
    std::string holder = "%" + std::string(name) + "%";
    size_t at = text.find(holder);
    if (at != std::string::npos)
      text.replace(at, holder.size(), env(std::string(name)).value_or(""));
  }
  return text;
}

std::string SubstituteEnvironment(std::string_view text, const EnvLookup& env,
                                  bool keep_place_holders) {
  std::string result;
  size_t at = 0;
  while (at < text.size()) {
    size_t length = text[at] == '%' ? NameAt(text, at) : 0;
    if (length == 0) {
      result += text[at++];
      continue;
    }
    std::string written(text.substr(at, length + 2));
    std::string name = written.substr(1, length);
    std::optional<std::string> value;
    // A kept place-holder leaves `value` empty, just as an unset variable does, so the text goes
    // out as written.
    if (!keep_place_holders || !IsPlaceHolderName(name)) value = env(name);
    result += value.value_or(written);
    // The 2 covers both percent signs. The closing one is used up even when the name is unset, so
    // it cannot open another name.
    at += length + 2;
  }
  return result;
}

DoorConfig ParseDoorConfig(std::string_view bytes, const EnvLookup& env) {
  std::vector<std::string> lines = machine::SplitTextLines(bytes);
  if (lines.size() < 4) {
    throw machine::Failure(machine::err::kInputPastEnd, 0,
                           "the configuration file has fewer than four lines");
  }
  // Trimming comes before substitution, so blanks inside an environment value survive.
  auto line = [&](size_t i) { return SubstituteEnvironment(machine::Trim(lines[i]), env); };
  DoorConfig config;
  // Upper-casing must come first: it lets "%pcbnode%" match its place-holder, and the values put
  // in afterwards keep their letter case, which matters in Linux paths. It also means that other
  // variables named on this line are looked up in capitals.
  config.DropFilePath = SubstituteEnvironment(
      SubstitutePlaceHolders(machine::UpperCase(machine::Trim(lines[0])), env), env, true);
  config.BbsName = line(1);
  config.SysopFirstName = line(2);
  config.SysopLastName = line(3);
  // These lines are substituted but not trimmed, unlike the first four.
  for (size_t i = 4; i < lines.size(); ++i)
    config.rest.push_back(SubstituteEnvironment(lines[i], env));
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

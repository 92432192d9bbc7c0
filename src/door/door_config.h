#pragma once
// The door's configuration file: line 1 the drop file's path (with place-holders), line 2 the
// board, lines 3 and 4 the sysop's first and last name; lines 5 and 6 only for GTUSER.BBS. Any
// line may name environment variables as %NAME%.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::door {

struct DoorConfig {
  std::string DropFilePath, BbsName, SysopFirstName, SysopLastName;
  std::vector<std::string> rest;  // lines 5, 6, ... as read
};

// An environment variable's value, std::nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// Replaces %PCBDRIVE%, %PCBDIR%, %PCBNODE% and %WCNODEID%, in this order, each at its first
// occurrence only, by the environment variable's value (unset giving nothing).
std::string SubstitutePlaceHolders(std::string text, const EnvLookup& env);
// Replaces every %NAME% (letters, digits and underscores, in the case written) by the environment
// variable NAME, so that one configuration file serves every node. A NAME that is not set stays as
// written: a board called "100%FUN%Zone" keeps its name. What is put in is not looked at again.
// With `keep_place_holders` the four names above stay as they are (on line 1, where only their
// first occurrence is replaced).
std::string SubstituteEnvironment(std::string_view text, const EnvLookup& env,
                                  bool keep_place_holders = false);
// Parses the file's bytes; fewer than four lines is Failure(err::kInputPastEnd).
DoorConfig ParseDoorConfig(std::string_view bytes, const EnvLookup& env);
// Reads the file named on the command line; a missing file is Failure(err::kFileNotFound).
DoorConfig ReadDoorConfig(const std::string& name, const EnvLookup& env);

}  // namespace mq::door

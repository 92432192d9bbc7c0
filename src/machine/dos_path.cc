// DOS-style path resolution.
//
// A drive letter maps to the directory in QLWORK_DRIVE_<letter>. DOS kept a current directory per
// drive; this platform has none, so "C:FOO" (drive-relative) means the same as "C:\FOO": the
// mapped directory stands for the drive's current directory and its root alike. A path that
// starts with a separator and has no drive ("\PCB\X" or "/home/bbs/x") is taken from the host's
// root, so that paths written by Linux BBS software work unchanged.
#include "machine/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "machine/failure.h"
#include "machine/text.h"

namespace mq::machine {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The directory a drive letter stands for, without trailing separators.
std::string DriveDirectory(char letter) {
  std::string variable = std::string("QLWORK_DRIVE_") + UpperChar(letter);
  const char* value = std::getenv(variable.c_str());
  if (value == nullptr || *value == '\0') {
    throw Failure(err::kPathNotFound, 0,
                  std::string("drive ") + UpperChar(letter) + ": is not mapped; set " + variable);
  }
  std::string directory = value;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

struct SplitPath {
  std::string base;  // "" (current directory), "/" or a mapped drive directory
  std::vector<std::string> components;
  bool trailing_separator = false;
};

SplitPath Split(std::string_view dos_path) {
  SplitPath split;
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && IsLetter(rest[0]) && rest[1] == ':') {
    split.base = DriveDirectory(rest[0]);
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    split.base = "/";
  }
  std::string component;
  for (char c : rest) {
    if (!IsSeparator(c)) {
      component += c;
    } else if (!component.empty()) {
      split.components.push_back(std::move(component));
      component.clear();
    }
  }
  if (!component.empty()) split.components.push_back(std::move(component));
  split.trailing_separator = !rest.empty() && IsSeparator(rest.back()) && !split.components.empty();
  return split;
}

std::string Join(const std::string& prefix, const std::string& name) {
  if (prefix.empty()) return name;
  if (prefix.back() == '/') return prefix + name;
  return prefix + "/" + name;
}

// The entry of `directory` equal to `name` ignoring case; the first in sorted order wins.
std::optional<std::string> MatchIgnoringCase(const std::string& directory,
                                             const std::string& name) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = readdir(dir)) {
    std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (EqualsIgnoreCase(entry_name, name) && (!best || entry_name < *best)) {
      best = std::string(entry_name);
    }
  }
  closedir(dir);
  return best;
}

std::string Assemble(const SplitPath& split) {
  std::string path = split.base;
  for (const std::string& component : split.components) path = Join(path, component);
  if (split.trailing_separator) path += '/';
  return path;
}

}  // namespace

std::string ResolveDosPath(std::string_view dos_path) {
  SplitPath split = Split(dos_path);
  std::string as_written = Assemble(split);
  if (as_written.empty() || Exists(as_written)) return as_written;

  std::string path = split.base;
  bool found_so_far = true;
  for (const std::string& component : split.components) {
    std::string next = Join(path, component);
    if (found_so_far && component != "." && component != ".." && !Exists(next)) {
      std::optional<std::string> match = MatchIgnoringCase(path, component);
      if (match) {
        next = Join(path, *match);
      } else {
        found_so_far = false;  // nothing below a missing directory can match
      }
    }
    path = std::move(next);
  }
  if (split.trailing_separator) path += '/';
  return path;
}

}  // namespace mq::machine

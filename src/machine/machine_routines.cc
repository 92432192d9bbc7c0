#include "machine/machine_routines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "machine/clock.h"
#include "machine/dos_path.h"
#include "machine/failure.h"

namespace mq::machine {

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The host path for a DOS-style name, or empty when there can be none (an unmapped drive counts
// as a drive without a disk).
std::string HostPathOrEmpty(std::string_view name) {
  try {
    return ResolveDosPath(name);
  } catch (const Failure&) {
    return {};
  }
}

}  // namespace

void DelaySeconds(Clock& clock, int16_t n) {
  if (n <= 0) return;
  clock.Sleep(n * 1000);
}

void GetDosVersion(int16_t& major, int16_t& minor) {
  major = 7;
  minor = 10;
}

int16_t FileExists(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  if (name.empty()) return 0;
  std::string path = HostPathOrEmpty(name);
  if (path.empty()) return 0;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  // Non-blocking, so that a file swapped for a FIFO meanwhile cannot stop the door here.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular ? -1 : 0;
}

void ProperCaseInPlace(std::string& text) {
  bool in_word = false;
  for (char& c : text) {
    if (!IsLetter(c)) {
      in_word = false;
    } else if (in_word) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    } else {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      in_word = true;
    }
  }
}

std::string EnvValue(const std::string& name) {
  return EnvVariable(name).value_or("");
}

std::optional<std::string> EnvVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace mq::machine

#include "machine/key_claim.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "machine/file_errors.h"

namespace mq::machine {

namespace {

// 0 when the byte is locked now, else the error (EAGAIN or EACCES: held elsewhere).
int TryLockByte(int fd, int64_t offset) {
  struct flock byte {};
  byte.l_type = F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = static_cast<off_t>(offset);
  byte.l_len = 1;
  byte.l_pid = 0;  // open-file-description locks want 0 here
  while (fcntl(fd, F_OFD_SETLK, &byte) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

std::optional<KeyClaim> KeyClaim::Try(const std::string& path, std::string_view key) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) ThrowFileFailure(errno, "cannot open the claim file", path);
  int error = TryLockByte(fd, ClaimOffset(key));
  if (error == 0) return KeyClaim(fd);
  close(fd);
  if (error == EAGAIN || error == EACCES) return std::nullopt;
  ThrowFileFailure(error, "cannot lock", path);
}

KeyClaim::~KeyClaim() {
  if (fd_ >= 0) close(fd_);  // closing the description releases its lock
}

// FNV-1a, 64 bits, folded to 31.
int64_t ClaimOffset(std::string_view key) {
  uint64_t hash = 14695981039346656037ULL;
  for (char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return static_cast<int64_t>((hash ^ (hash >> 32)) & 0x7FFFFFFFULL);
}

}  // namespace mq::machine

/*
 * Writes and copies bytes between open descriptors, returning 0, an errno value or kSourceEnded
 * and leaving the throwing to callers. A copy tries the kernel first and does what is left with
 * pread and write. Both ways read at an explicit offset and write at the target's own position, so
 * the second can take over midway.
 */
#include "machine/file_copy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace mq::machine {

namespace {

// The answers of a kernel that cannot copy between these two files; any other failure is one.
bool KernelRefuses(int os_error) {
  return os_error == EXDEV || os_error == ENOSYS || os_error == EINVAL || os_error == EOPNOTSUPP;
}

int CopyByReadAndWrite(int from, int64_t offset, int to, int64_t length) {
  constexpr size_t kPiece = 256 * 1024;
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(length, kPiece)));
  while (length > 0) {
    size_t want = static_cast<size_t>(std::min<int64_t>(length, kPiece));
    // pread leaves the source's own position alone, so a reader of the same descriptor loses no
    // place.
    ssize_t got = pread(from, buffer.data(), want, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return kSourceEnded;
    if (int error = WriteAll(to, {buffer.data(), static_cast<size_t>(got)})) return error;
    offset += got;
    length -= got;
  }
  return 0;
}

}  // namespace

int WriteAll(int fd, std::string_view bytes) {
  // A write may take only part of the bytes; after an error, what was already written stays.
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

int WriteAllAt(int fd, std::string_view bytes, int64_t offset) {
  while (!bytes.empty()) {
    ssize_t written = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
    offset += written;
  }
  return 0;
}

int CopyFileBytes(int from, int64_t offset, int to, int64_t length, bool& kernel_refused,
                  KernelCopy copy) {
  // The kernel advances `at` with each copy: if 6 of 10 bytes go before a refusal, the fallback
  // starts at offset + 6 with length 4.
  off64_t at = offset;
  // A refusal stays in the caller's flag, so later calls given it skip the kernel.
  while (length > 0 && !kernel_refused) {
    ssize_t copied = copy(from, &at, to, nullptr, static_cast<size_t>(length), 0);
    if (copied > 0) {
      length -= copied;
      continue;
    }
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && !KernelRefuses(errno)) return errno;
    // Refused, or nothing copied: reads and writes go on, and find the end if it is one.
    kernel_refused = copied < 0;
    break;
  }
  return length > 0 ? CopyByReadAndWrite(from, at, to, length) : 0;
}

int CopyFileBytes(int from, int64_t offset, int to, int64_t length, bool& kernel_refused) {
  return CopyFileBytes(from, offset, to, length, kernel_refused, copy_file_range);
}

}  // namespace mq::machine

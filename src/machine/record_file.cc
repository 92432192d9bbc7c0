/*
 * Reads or overwrites one byte range of an existing file, opening and closing it on every call.
 * Both entry points open the path, check the range against the size fstat reports, then transfer
 * at absolute offsets. Errors leave as exceptions, and OpenFile's destructor closes the descriptor
 * on the way out.
 */
#include "machine/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "machine/failure.h"
#include "machine/file_copy.h"
#include "machine/file_errors.h"

namespace mq::machine {

namespace {

// Closes the descriptor when the record operation is done, whichever way it ends.
class OpenFile {
 public:
  OpenFile(const std::string& path, int flags, const char* what) : path_(path) {
    // Non-blocking, so that a FIFO in the record file's place cannot stop the door here.
    do fd_ = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0 && errno == ENOENT) ThrowFileFailureAs(err::kFileNotFound, errno, what, path);
    if (fd_ < 0) ThrowFileFailure(errno, what, path);
  }
  // A constructor that throws never reaches this destructor, so fd_ is an open descriptor here.
  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd() const { return fd_; }

  int64_t Size(const char* what) const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) ThrowFileFailure(errno, what, path_);
    // A directory can be opened read-only, so it is refused here; a FIFO or device has no size to
    // check a record against.
    if (S_ISDIR(info.st_mode)) ThrowFileFailure(EISDIR, what, path_);
    if (!S_ISREG(info.st_mode)) ThrowFileFailure(EINVAL, what, path_);
    return info.st_size;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

void RequireWithin(int64_t file_size, int64_t offset, size_t size, int error_number,
                   const std::string& path) {
  // Once offset is known to lie within the file, the subtraction cannot go negative, while offset
  // + size might overflow. In a 100-byte file, 10 bytes at 90 pass and 11 throw.
  if (offset < 0 || file_size < offset || static_cast<uint64_t>(file_size - offset) < size) {
    throw Failure(error_number, 0,
                  path + " holds " + std::to_string(file_size) + " bytes, no record of " +
                      std::to_string(size) + " at " + std::to_string(offset));
  }
}

[[noreturn]] void ThrowWriteFailure(int os_error, const std::string& path) {
  if (os_error == EIO) ThrowFileFailureAs(err::kDeviceIoError, os_error, "cannot write", path);
  ThrowFileFailure(os_error, "cannot write", path);
}

}  // namespace

std::vector<uint8_t> ReadRecordAt(const std::string& path, int64_t offset, size_t size) {
  OpenFile file(path, O_RDONLY, "cannot open");
  RequireWithin(file.Size("cannot read"), offset, size, err::kInputPastEnd, path);
  std::vector<uint8_t> bytes(size);
  size_t done = 0;
  while (done < size) {
    // pread may return less than asked: after 100 of 400 bytes, the next call asks for 300 at
    // offset + 100.
    ssize_t n = ::pread(file.fd(), bytes.data() + done, size - done,
                        static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowFileFailureAs(err::kDeviceIoError, errno, "cannot read", path);
    // The size check passed earlier, so the file has shrunk since.
    if (n == 0) throw Failure(err::kInputPastEnd, 0, path + " ended inside the record");
    done += static_cast<size_t>(n);
  }
  return bytes;
}

void WriteRecordAt(const std::string& path, int64_t offset, std::span<const uint8_t> bytes) {
  OpenFile file(path, O_WRONLY, "cannot open for writing");
  RequireWithin(file.Size("cannot write"), offset, bytes.size(), err::kBadRecordNumber, path);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (int error = WriteAllAt(file.fd(), text, offset)) ThrowWriteFailure(error, path);
  // A delayed disk error may surface only at the flush, so it counts as a failed write.
  while (::fsync(file.fd()) != 0) {
    if (errno != EINTR) ThrowWriteFailure(errno, path);
  }
}

}  // namespace mq::machine

/*
 * Maps errno values to the door's error numbers and throws them as Failure, with both throwing
 * functions ending in one place.
 */
#include "machine/file_errors.h"

#include <cerrno>
#include <cstring>

#include "machine/failure.h"

namespace mq::machine {

namespace {

struct ErrnoRow {
  int os_error;
  int error_number;
};

// ENOENT gives 76 here, so a caller that wants 53 has to name it through ThrowFileFailureAs.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOSPC, err::kDiskFull},         {EDQUOT, err::kDiskFull},
    {EACCES, err::kPermissionDenied}, {EPERM, err::kPermissionDenied},
    {EROFS, err::kPermissionDenied},  {ENOENT, err::kPathNotFound},
    {ENOTDIR, err::kPathNotFound},
};

}  // namespace

int FileErrorNumber(int os_error) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.os_error == os_error) return row.error_number;
  }
  return err::kPathFileAccessError;
}

void ThrowFileFailure(int os_error, std::string_view what, const std::string& path) {
  ThrowFileFailureAs(FileErrorNumber(os_error), os_error, what, path);
}

void ThrowFileFailureAs(int error_number, int os_error, std::string_view what,
                        const std::string& path) {
  // Location 0 lets an enclosing AtLocation fill in the place.
  throw Failure(error_number, 0, std::string(what) + " " + path + ": " + std::strerror(os_error));
}

}  // namespace mq::machine

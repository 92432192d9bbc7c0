/*
 * Turns the errno of a failed file operation into a thrown Failure carrying a door error number
 * and a readable cause. A table lookup picks the number, unless the caller gives its own, and one
 * helper builds the text for every throw. Open failures caused by rights get an ownership note
 * added, for which the user database is asked.
 */
#include "machine/file_errors.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "machine/failure.h"

namespace mq::machine {

namespace {

struct ErrnoRow {
  int os_error;
  int error_number;
};

constexpr ErrnoRow kErrnoTable[] = {
    {ENOSPC, err::kDiskFull},         {EDQUOT, err::kDiskFull},
    {EACCES, err::kPermissionDenied}, {EPERM, err::kPermissionDenied},
    {EROFS, err::kPermissionDenied},  {ENOENT, err::kPathNotFound},
    {ENOTDIR, err::kPathNotFound},
};

std::string CauseOf(int os_error, std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(os_error);
}

// Who owns the file (its directory when it is not there) and who the door is; nothing when
// neither can be looked at.
std::string OwnershipNote(const std::string& path) {
  struct stat info {};
  std::string whose = "the file";
  if (stat(path.c_str(), &info) != 0) {
    whose = "its directory";
    // A bare name such as "users.dat" has an empty parent path, so "." is looked at instead.
    std::string directory = std::filesystem::path(path).parent_path().string();
    if (stat(directory.empty() ? "." : directory.c_str(), &info) != 0) return "";
  }
  return " (" + whose + " belongs to " + UserNameOf(info.st_uid) + "; the door runs as " +
         UserNameOf(geteuid()) + ")";
}

}  // namespace

int FileErrorNumber(int os_error) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.os_error == os_error) return row.error_number;
  }
  return err::kPathFileAccessError;
}

std::string UserNameOf(unsigned uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // An unknown uid also returns 0, but leaves `found` null, so both are checked.
  if (getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr) {
    // pw_name points into `buffer`; the returned string copies it before the buffer goes.
    return found->pw_name;
  }
  return "uid " + std::to_string(uid);
}

void ThrowOpenFailure(int os_error, std::string_view what, const std::string& path) {
  std::string cause = CauseOf(os_error, what, path);
  // EROFS shares the permission number but gets no note, since ownership does not explain a
  // read-only file system.
  if (os_error == EACCES || os_error == EPERM) cause += OwnershipNote(path);
  throw Failure(FileErrorNumber(os_error), 0, cause);
}

void ThrowFileFailure(int os_error, std::string_view what, const std::string& path) {
  ThrowFileFailureAs(FileErrorNumber(os_error), os_error, what, path);
}

void ThrowFileFailureAs(int error_number, int os_error, std::string_view what,
                        const std::string& path) {
  throw Failure(error_number, 0, CauseOf(os_error, what, path));
}

}  // namespace mq::machine

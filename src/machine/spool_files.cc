/*
 * Spool directory work on plain POSIX calls, with errors passed to ThrowFileFailure. MoveAside and
 * LinkOrCopy first try the cheap way, a rename or a hard link, and copy the bytes only for errors
 * that say the file system cannot do it. CreateExclusive also writes LinkOrCopy's copy, so both
 * ways refuse a name already taken.
 */
#include "machine/spool_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "machine/dos_files.h"
#include "machine/failure.h"
#include "machine/file_copy.h"
#include "machine/file_errors.h"

namespace mq::machine {

namespace {

// lstat does not follow links, so a dangling symbolic link counts as a taken name too.
bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The first name in `dir` for the file that nothing has yet.
std::string FreeNameIn(const std::string& dir, const std::string& name) {
  std::string candidate = dir + "/" + name;
  // With "a" and "a.1" taken, the body runs twice and "a.2" is the result.
  for (int suffix = 1; Exists(candidate); ++suffix) {
    candidate = dir + "/" + name + "." + std::to_string(suffix);
  }
  return candidate;
}

}  // namespace

std::vector<std::string> ListFiles(const std::string& dir) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) ThrowFileFailure(errno, "cannot list", dir);
  std::vector<std::string> names;
  while (dirent* entry = readdir(stream)) {
    std::string name = entry->d_name;
    struct stat info {};
    // stat follows links, so a link to a regular file is listed; an entry gone since readdir is
    // passed over.
    if (stat((dir + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      names.push_back(name);
    }
  }
  closedir(stream);
  std::sort(names.begin(), names.end());
  return names;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void MakeDirectories(const std::string& path) {
  // "/a/b" gives the parts "/a" and "/a/b": the search starts at 1 to pass the root's slash, and
  // the last round, with no slash left, takes the whole path.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      ThrowFileFailure(errno, "cannot make the directory", part);
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST is also the answer when a plain file has the name, so the end result is checked.
  if (!IsDirectory(path)) ThrowFileFailure(ENOTDIR, "cannot make the directory", path);
}

bool CreateExclusive(const std::string& path, std::string_view contents) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) return false;
  if (fd < 0) ThrowFileFailure(errno, "cannot create", path);
  int error = WriteAll(fd, contents);
  close(fd);
  if (error != 0) {
    // A file left half written would keep the name taken and make the next attempt return false.
    unlink(path.c_str());
    ThrowFileFailure(error, "cannot write", path);
  }
  return true;
}

std::string MoveAside(const std::string& path, const std::string& dir) {
  MakeDirectories(dir);
  std::string target = FreeNameIn(dir, BaseNameOf(path));
  if (rename(path.c_str(), target.c_str()) == 0) return target;
  if (errno != EXDEV) ThrowFileFailure(errno, "cannot move aside", path);
  ReplaceWithSameFile(path, target);  // a copy, flushed before the original goes
  RemoveFile(path);
  return target;
}

void LinkOrCopy(const std::string& existing, const std::string& path) {
  if (link(existing.c_str(), path.c_str()) == 0) return;
  // These errors mean that no link can be made here, though a copy may work. EEXIST is not among
  // them, so a taken name throws.
  if (errno != EXDEV && errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
    ThrowFileFailure(errno, "cannot link", path);
  }
  std::optional<std::string> bytes = ReadFileBytes(existing);
  if (!bytes) ThrowFileFailure(ENOENT, "cannot find", existing);
  // False here means that something took the name after the link was tried.
  if (!CreateExclusive(path, *bytes)) ThrowFileFailure(EEXIST, "cannot copy to", path);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) ThrowFileFailure(error.value(), "cannot find the full path of", path);
  // Works on the text alone: "/a/../b" becomes "/b" without a look at the disk.
  return absolute.lexically_normal().string();
}

}  // namespace mq::machine

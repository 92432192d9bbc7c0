// DOS file services on POSIX files.
#include "machine/dos_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "machine/failure.h"
#include "machine/file_copy.h"
#include "machine/file_errors.h"
#include "machine/text.h"
#include "machine/write_behind.h"

namespace mq::machine {

namespace {

constexpr char kCtrlZ = 26;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A replace of a symbolic link writes the file it points to, as an in-place rewrite would.
std::string ReplaceTarget(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// Creates a new, empty file next to `target` under a name no one else uses.
int CreateTempFile(const std::string& target, std::string& temp_path) {
  static std::atomic<unsigned> counter{0};
  std::string directory = DirectoryOf(target) + "/";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = directory + TempFileName(BaseNameOf(target), getpid(), counter++);
    int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True only when no process of that number exists on this host now.
bool ProcessIsGone(long pid) {
  return pid > 0 && pid <= INT_MAX && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Makes the rename itself durable. Some file systems cannot sync a directory; that is no failure.
void SyncDirectory(const std::string& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes, flushes and gives the temporary file the target's mode; returns 0 or an error number.
int FillTempFile(int fd, const std::string& target, std::string_view contents) {
  struct stat old_info {};
  if (stat(target.c_str(), &old_info) == 0 && fchmod(fd, old_info.st_mode & 07777) != 0) {
    return errno;
  }
  if (int error = WriteAll(fd, contents)) return error;
  if (fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::optional<FileReader> file = FileReader::Open(path);
  if (!file) return std::nullopt;
  constexpr size_t kPiece = 65536;
  std::string bytes;
  // Room for the last read too, which asks for a whole piece.
  bytes.reserve(static_cast<size_t>(std::max<int64_t>(file->size_at_open(), 0)) + kPiece);
  while (file->ReadInto(bytes, kPiece)) {
  }
  return bytes;
}

std::optional<FileReader> FileReader::Open(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowFileFailureAs(err::kPathFileAccessError, errno, "cannot open", path);
  }
  struct stat info {};
  int64_t size = fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
  return FileReader(fd, path, size);
}

FileReader::FileReader(int fd, std::string path, int64_t size_at_open)
    : fd_(fd), path_(std::move(path)), size_at_open_(size_at_open) {}

FileReader::FileReader(FileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      size_at_open_(other.size_at_open_) {}

FileReader::~FileReader() {
  if (fd_ >= 0) close(fd_);
}

bool FileReader::ReadInto(std::string& out, size_t most) {
  size_t before = out.size();
  out.resize(before + most);
  for (;;) {
    ssize_t got = read(fd_, out.data() + before, most);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      out.resize(before);
      ThrowFileFailureAs(error == EIO ? err::kDeviceIoError : err::kPathFileAccessError, error,
                         "cannot read", path_);
    }
    out.resize(before + static_cast<size_t>(got));
    return got > 0;
  }
}

// A line ends at CR LF, at a bare LF, and also at a CR that no LF follows (old Macintosh-style
// files reach BBS directories too, and a DOS reader stopped its line at the CR as well).
std::vector<std::string> SplitTextLines(std::string_view text) {
  size_t end = text.find(kCtrlZ);
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void AtomicReplace(const std::string& path, std::string_view contents) {
  FileReplacer file(path);
  file.Write(contents);
  file.Commit();
}

FileReplacer::FileReplacer(const std::string& path) {
  if (path.empty()) throw Failure(err::kBadFileName, 0, "no file name to replace");
  target_ = ReplaceTarget(path);
  fd_ = CreateTempFile(target_, temp_path_);
  if (fd_ < 0) ThrowFileFailure(errno, "cannot create a file beside", target_);
  struct stat old_info {};
  if (stat(target_.c_str(), &old_info) == 0 && fchmod(fd_, old_info.st_mode & 07777) != 0) {
    Fail(errno);
  }
}

// The thread that writes into the file ends first.
FileReplacer::~FileReplacer() {
  behind_.reset();
  if (fd_ < 0) return;
  close(fd_);
  unlink(temp_path_.c_str());
}

void FileReplacer::Write(std::string_view bytes) {
  CopyPending();
  if (behind_) return ThrowIfFailed(behind_->Write(bytes));
  if (int error = WriteAll(fd_, bytes)) Fail(error);
}

void FileReplacer::CopyFrom(const FileReader& from, int64_t offset, int64_t length) {
  if (copy_length_ > 0 && (copy_from_ != &from || copy_offset_ + copy_length_ != offset)) {
    CopyPending();
  }
  if (copy_length_ == 0) {
    copy_from_ = &from;
    copy_offset_ = offset;
  }
  copy_length_ += length;
  if (copy_length_ >= copy_piece_) CopyPending();
}

// The pieces grow from a small first one, so that the copying starts soon, to one large enough
// that the calls cost nothing beside the bytes and small enough that the last one, copied after
// the reading has ended, is soon done.
void FileReplacer::CopyPending() {
  constexpr int64_t kLargestPiece = 4 << 20;
  if (copy_length_ == 0) return;
  if (!behind_ && !without_thread_) {
    try {
      behind_ = std::make_unique<WriteBehind>(fd_);
    } catch (const std::system_error&) {
      without_thread_ = true;  // none to be had: the copies are made here, the file is the same
    }
  }
  copied_path_ = copy_from_->path_;
  int failure =
      behind_ ? behind_->Copy(copy_from_->fd_, copy_offset_, copy_length_)
              : CopyFileBytes(copy_from_->fd_, copy_offset_, fd_, copy_length_, kernel_refused_);
  copy_length_ = 0;
  copy_piece_ = std::min(2 * copy_piece_, kLargestPiece);
  ThrowIfFailed(failure);
}

void FileReplacer::ThrowIfFailed(int failure) {
  if (failure == 0) return;
  behind_.reset();
  if (failure == kSourceEnded) {
    throw Failure(err::kInputPastEnd, 0, copied_path_ + " ended while it was copied");
  }
  Fail(failure);
}

void FileReplacer::Commit(RenameSync sync, const std::function<void()>& meanwhile) {
  CopyPending();
  const bool flushed_behind = behind_ && meanwhile;
  if (flushed_behind) ThrowIfFailed(behind_->Sync());
  if (meanwhile) meanwhile();
  if (behind_) {
    ThrowIfFailed(behind_->Finish());
    behind_.reset();
  }
  int error = !flushed_behind && fsync(fd_) != 0 ? errno : 0;
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && rename(temp_path_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp_path_.c_str());
    ThrowFileFailure(error, "cannot replace", target_);
  }
  if (sync == RenameSync::kNow) SyncDirectory(DirectoryOf(target_));
}

void FileReplacer::Fail(int os_error) {
  behind_.reset();
  close(fd_);
  fd_ = -1;
  unlink(temp_path_.c_str());
  ThrowFileFailure(os_error, "cannot replace", target_);
}

std::string BaseNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncDirectoryOf(const std::string& path) {
  SyncDirectory(DirectoryOf(ReplaceTarget(path)));
}

void ReplaceWithSameFile(const std::string& existing, const std::string& path, RenameSync sync) {
  if (path.empty()) throw Failure(err::kBadFileName, 0, "no file name to replace");
  std::string target = ReplaceTarget(path);
  std::string temp_path;
  int fd = CreateTempFile(target, temp_path);
  if (fd < 0) ThrowFileFailure(errno, "cannot create a file beside", target);
  close(fd);
  unlink(temp_path.c_str());
  if (link(existing.c_str(), temp_path.c_str()) != 0) {
    // A file system without hard links gets a copy instead, a piece at a time.
    std::optional<FileReader> from = FileReader::Open(existing);
    if (!from) ThrowFileFailure(ENOENT, "cannot find", existing);
    FileReplacer copy(path);
    constexpr size_t kPiece = 256 * 1024;
    for (std::string piece; from->ReadInto(piece, kPiece); piece.clear()) copy.Write(piece);
    copy.Commit(sync);
    return;
  }
  if (rename(temp_path.c_str(), target.c_str()) != 0) {
    int error = errno;
    unlink(temp_path.c_str());
    ThrowFileFailure(error, "cannot replace", target);
  }
  if (sync == RenameSync::kNow) SyncDirectory(DirectoryOf(target));
}

namespace {

// A file made beside the target has its owner and group, so a rename over it changes neither.
bool KeepsOwnership(int temp_fd, const struct stat& target_info) {
  struct stat temp_info {};
  if (fstat(temp_fd, &temp_info) != 0) return false;
  return temp_info.st_uid == target_info.st_uid && temp_info.st_gid == target_info.st_gid;
}

// The directory takes no new file: a rewrite in place may still be allowed.
bool Refused(int os_error) {
  return os_error == EACCES || os_error == EPERM;
}

// Makes the file long enough for `contents` without touching its old bytes: the part past the old
// end is written and flushed first. A disk that has no room for it gets the old length back, so
// the file is as it was. Returns 0 or the error number.
int GrowFor(int fd, std::string_view contents) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  const off_t old_size = info.st_size;
  if (static_cast<size_t>(old_size) >= contents.size()) return 0;
  int error = WriteAllAt(fd, contents.substr(static_cast<size_t>(old_size)), old_size);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (error != 0 && ftruncate(fd, old_size) == 0) fsync(fd);
  return error;
}

// Rewrites the file where it is: its owner, group, mode and other names stay. The room for the
// new text is made before any old byte is overwritten, so a full disk leaves the file whole.
void RewriteInPlace(const std::string& target, std::string_view contents) {
  int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ThrowOpenFailure(errno, "cannot open for writing", target);
  int error = GrowFor(fd, contents);
  if (error == 0) error = WriteAllAt(fd, contents, 0);
  if (error == 0 && ftruncate(fd, static_cast<off_t>(contents.size())) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ThrowFileFailure(error, "cannot write", target);
}

}  // namespace

void RewriteKeepingFile(const std::string& path, std::string_view contents) {
  if (path.empty()) throw Failure(err::kBadFileName, 0, "no file name to rewrite");
  // The one writer of such a file is this program, so the files of its dead runs can go.
  RemoveStaleTempFiles({path});
  std::string target = ReplaceTarget(path);
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) return AtomicReplace(path, contents);
  if (info.st_nlink > 1) return RewriteInPlace(target, contents);
  std::string temp_path;
  int fd = CreateTempFile(target, temp_path);
  if (fd < 0 && Refused(errno)) return RewriteInPlace(target, contents);
  if (fd < 0) ThrowFileFailure(errno, "cannot create a file beside", target);
  if (!KeepsOwnership(fd, info)) {
    close(fd);
    unlink(temp_path.c_str());
    return RewriteInPlace(target, contents);
  }
  int error = FillTempFile(fd, target, contents);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(temp_path.c_str());
    ThrowFileFailure(error, "cannot replace", target);
  }
  if (rename(temp_path.c_str(), target.c_str()) != 0) {
    int rename_error = errno;
    unlink(temp_path.c_str());
    if (!Refused(rename_error)) ThrowFileFailure(rename_error, "cannot replace", target);
    return RewriteInPlace(target, contents);
  }
  SyncDirectory(DirectoryOf(target));
}

void AppendToFile(const std::string& path, std::string_view contents) {
  if (path.empty()) throw Failure(err::kBadFileName, 0, "no file name to append to");
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) ThrowOpenFailure(errno, "cannot open for appending", path);
  int error = WriteAll(fd, contents);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ThrowFileFailure(error, "cannot append to", path);
}

void RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) ThrowFileFailure(errno, "cannot delete", path);
}

int64_t FileSize(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return static_cast<int64_t>(info.st_size);
  if (errno == ENOENT || errno == ENOTDIR) return -1;
  ThrowFileFailure(errno, "cannot look at", path);
}

std::string TempFileName(std::string_view base, long pid, unsigned serial) {
  return "." + std::string(base) + "." + std::to_string(pid) + "." + std::to_string(serial) +
         ".tmp";
}

std::optional<long> TempFileOwner(std::string_view file_name, std::string_view base) {
  constexpr std::string_view kEnd = ".tmp";
  if (!file_name.starts_with('.') || !file_name.ends_with(kEnd)) return std::nullopt;
  std::string_view inner = file_name.substr(1, file_name.size() - 1 - kEnd.size());
  if (inner.size() <= base.size() || inner[base.size()] != '.' ||
      !EqualsIgnoreCase(inner.substr(0, base.size()), base)) {
    return std::nullopt;
  }
  std::string_view numbers = inner.substr(base.size() + 1);  // "<pid>.<serial>"
  size_t dot = numbers.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view pid_text = numbers.substr(0, dot);
  long pid = 0;
  auto [end, error] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
  if (!AllDigits(pid_text) || !AllDigits(numbers.substr(dot + 1)) || error != std::errc() ||
      end != pid_text.data() + pid_text.size() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

void RemoveStaleTempFiles(const std::vector<std::string>& paths) {
  std::map<std::string, std::vector<std::string>> bases_by_directory;
  for (const std::string& path : paths) {
    std::string target = ReplaceTarget(path);
    bases_by_directory[DirectoryOf(target)].push_back(BaseNameOf(target));
  }
  for (const auto& [directory, bases] : bases_by_directory) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
      std::string name = entry->path().filename().string();
      for (const std::string& base : bases) {
        std::optional<long> owner = TempFileOwner(name, base);
        if (owner && ProcessIsGone(*owner)) unlink(entry->path().c_str());
      }
    }
  }
}

}  // namespace mq::machine

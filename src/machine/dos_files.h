#pragma once
// DOS file services on this platform. Every function takes a host path (see ResolveDosPath).
// Failures throw Failure with the door's error number (53 not found, 61 disk full, 70 permission
// denied, 75 path/file access error, 57 device I/O error) and location 0.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::machine {

// The whole file as bytes; nullopt when it does not exist.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Splits text into lines: CR LF or a bare LF ends a line, a missing last line end is fine, and a
// Ctrl-Z ends the text.
std::vector<std::string> SplitTextLines(std::string_view text);
// Replaces the file: writes a temporary file in the same directory, flushes it to disk and renames
// it over the old one, keeping the old file's mode. A crash never leaves a partial file.
void AtomicReplace(const std::string& path, std::string_view contents);
// Gives a file that another program owns (a BBS's drop file) new contents without taking it from
// that program: the replace above where the new file keeps everything the old one had, otherwise
// a rewrite in place (room for a longer text made first, then written and flushed, so that a full
// disk leaves the file as it was). In place when a file made beside it would get another owner or
// group, when the file has other names (hard links), and when the directory takes no new file or
// no rename. Temporary files beside it left by gone processes are removed first.
void RewriteKeepingFile(const std::string& path, std::string_view contents);
// When the rename that puts a new file in place is made to last on disk: at once (the directory is
// synced after it), or by the caller's SyncDirectoryOf after several renames in a row. A crash
// before that sync may undo renames; it never leaves a file half written.
enum class RenameSync { kNow, kByCaller };
// Syncs the directory that holds `path`, so that the renames made in it last.
void SyncDirectoryOf(const std::string& path);
// The last part of a path: the name of the file in its directory.
std::string BaseNameOf(const std::string& path);
// Makes `path` name the file `existing` names (a hard link put in place by a rename, or a copy
// where the file system has no links). Safe because every rewrite here makes a new file: the
// two names never see each other's changes.
void ReplaceWithSameFile(const std::string& existing, const std::string& path,
                         RenameSync sync = RenameSync::kNow);
// A file read from its start to its end a piece at a time, so that a large file is never held
// whole. Reads fail as ReadFileBytes does.
class FileReader {
 public:
  // The file at `path`; nullopt when it does not exist.
  static std::optional<FileReader> Open(const std::string& path);
  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&&) = delete;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  // Appends up to `most` of the next bytes to `out`; false, with nothing appended, at the end.
  bool ReadInto(std::string& out, size_t most);
  // The file's length when opened, for a reader that wants to hold it whole.
  int64_t size_at_open() const { return size_at_open_; }

 private:
  FileReader(int fd, std::string path, int64_t size_at_open);
  friend class FileReplacer;  // copies from the open file

  int fd_;
  std::string path_;
  int64_t size_at_open_;
};

class WriteBehind;

// A new version of a file written a piece at a time and put in place as AtomicReplace puts it:
// the pieces go to a temporary file beside it, which Commit flushes (the one sync of the file)
// and renames over the file. Destroyed without Commit (a failure on the way), it leaves the file
// as it was and removes the temporary file. Failures throw as AtomicReplace.
class FileReplacer {
 public:
  explicit FileReplacer(const std::string& path);
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;
  ~FileReplacer();

  void Write(std::string_view bytes);
  // Adds `length` bytes of `from` from `offset` on, by the kernel's copy where it can (see
  // CopyFileBytes). A copy that goes on where the one before ended is joined to it, so that the
  // bytes go in large pieces; `from` must stay open until the Commit. From the first copy on,
  // the copies and writes are made by a thread of their own (see WriteBehind), so that the
  // caller reads on meanwhile; a failure of theirs throws from a later call or the Commit. A file
  // that ends first throws Failure(err::kInputPastEnd).
  void CopyFrom(const FileReader& from, int64_t offset, int64_t length);
  // Flushes the new file and renames it over the file. `meanwhile` runs while the disk takes the
  // bytes (the flush is the thread's then): work that must come after the file is whole, and
  // before it is in place, need not wait for the disk.
  void Commit(RenameSync sync = RenameSync::kNow, const std::function<void()>& meanwhile = {});

 private:
  void CopyPending();
  void ThrowIfFailed(int failure);
  [[noreturn]] void Fail(int os_error);

  std::string target_;
  std::string temp_path_;
  int fd_ = -1;
  const FileReader* copy_from_ = nullptr;  // the bytes to copy and not yet handed on
  int64_t copy_offset_ = 0;
  int64_t copy_length_ = 0;
  int64_t copy_piece_ = 1 << 20;         // the bytes gathered before they are handed on
  std::string copied_path_;              // of the file copied from
  std::unique_ptr<WriteBehind> behind_;  // from the first copy on
  bool without_thread_ = false;          // none could be started
  bool kernel_refused_ = false;          // the kernel cannot copy between the files
};

// Appends to the file, creating it when missing.
void AppendToFile(const std::string& path, std::string_view contents);
void RemoveFile(const std::string& path);   // missing is fine
int64_t FileSize(const std::string& path);  // -1 when missing

// The name of the temporary file that process `pid` writes beside a file named `base`.
std::string TempFileName(std::string_view base, long pid, unsigned serial);
// The process that wrote the temporary file `file_name` for a file named `base` (letter case
// ignored); nullopt for any other name.
std::optional<long> TempFileOwner(std::string_view file_name, std::string_view base);
// Removes the temporary files beside the given files whose writers are gone from this host (a
// door killed in the middle of a write leaves its file behind). Only the files of processes that
// provably no longer exist go; nothing here fails. Call it holding the lock that every writer of
// these files holds while its temporary file exists, so that no writer on another host of a
// shared directory is in the middle of one.
void RemoveStaleTempFiles(const std::vector<std::string>& paths);

}  // namespace mq::machine

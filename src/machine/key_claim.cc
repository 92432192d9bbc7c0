#include "machine/key_claim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "machine/claim_table.h"
#include "machine/file_copy.h"
#include "machine/file_errors.h"

namespace mq::machine {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

struct flock OneByte(short type, int64_t offset) {
  struct flock byte {};
  byte.l_type = type;
  byte.l_whence = SEEK_SET;
  byte.l_start = static_cast<off_t>(offset);
  byte.l_len = 1;
  byte.l_pid = 0;  // open-file-description locks want 0 here
  return byte;
}

// 0 when the byte is locked now, else the error (EAGAIN or EACCES: held elsewhere).
int TryLockByte(int fd, int64_t offset) {
  struct flock byte = OneByte(F_WRLCK, offset);
  while (fcntl(fd, F_OFD_SETLK, &byte) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

void UnlockByte(int fd, int64_t offset) {
  struct flock byte = OneByte(F_UNLCK, offset);
  fcntl(fd, F_OFD_SETLK, &byte);
}

// True when another open of the file (in this process or another) holds the byte.
bool HeldElsewhere(int fd, int64_t offset, const std::string& path) {
  struct flock probe = OneByte(F_WRLCK, offset);
  while (fcntl(fd, F_OFD_GETLK, &probe) != 0) {
    if (errno != EINTR) ThrowFileFailure(errno, "cannot lock", path);
  }
  return probe.l_type != F_UNLCK;
}

std::string ReadTable(int fd, const std::string& path) {
  std::string bytes;
  char piece[4096];
  for (;;) {
    ssize_t got = pread(fd, piece, sizeof piece, static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowFileFailure(errno, "cannot read", path);
    if (got == 0) return bytes;
    bytes.append(piece, static_cast<size_t>(got));
  }
}

void WriteAt(int fd, std::string_view bytes, int64_t offset, const std::string& path) {
  if (int error = WriteAllAt(fd, bytes, offset)) ThrowFileFailure(error, "cannot write", path);
}

// The table as it stands, with which of its places are taken.
struct Table {
  std::string bytes;
  std::vector<ClaimLine> places;
  std::vector<bool> taken;
  bool any_taken = false;
};

Table ReadPlaces(int fd, const std::string& path) {
  Table table;
  table.bytes = ReadTable(fd, path);
  table.places = ParseClaimTable(table.bytes);
  for (size_t n = 0; n < table.places.size(); ++n) {
    bool taken = HeldElsewhere(fd, kClaimPlaceLocks + static_cast<int64_t>(n), path);
    table.taken.push_back(taken);
    table.any_taken = table.any_taken || taken;
  }
  return table;
}

// Writes the key's record into a free place and gives its number: the first free place wide
// enough, else a new one at the end. A table with no place taken starts afresh.
int64_t WriteIntoFreePlace(int fd, const Table& table, std::string_view key,
                           const std::string& path) {
  std::string record = ClaimRecord(key);
  if (!table.any_taken) {
    if (ftruncate(fd, 0) != 0) ThrowFileFailure(errno, "cannot write", path);
    WriteAt(fd, record + std::string(kLineEnd), 0, path);
    return 0;
  }
  for (size_t n = 0; n < table.places.size(); ++n) {
    const ClaimLine& place = table.places[n];
    if (table.taken[n] || place.width < static_cast<int64_t>(record.size())) continue;
    WriteAt(fd, ClaimRecord(key, static_cast<size_t>(place.width)), place.offset, path);
    return static_cast<int64_t>(n);
  }
  // A last line cut short (a claim that died while writing) is ended first; it stays a place.
  std::string end = table.bytes.ends_with('\n') ? "" : std::string(kLineEnd);
  WriteAt(fd, end + record + std::string(kLineEnd), static_cast<int64_t>(table.bytes.size()), path);
  return static_cast<int64_t>(table.places.size());
}

// Under the table's guard: the place of the new claim, locked; nullopt when the key is taken.
std::optional<int64_t> ClaimPlace(int fd, std::string_view key, const std::string& path) {
  Table table = ReadPlaces(fd, path);
  for (size_t n = 0; n < table.places.size(); ++n) {
    if (table.taken[n] && table.places[n].key == key) return std::nullopt;
  }
  int64_t place = WriteIntoFreePlace(fd, table, key, path);
  if (int error = TryLockByte(fd, kClaimPlaceLocks + place)) {
    ThrowFileFailure(error, "cannot lock", path);
  }
  return place;
}

// A descriptor closed at the end of its scope unless given away.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);  // closing the description releases its locks
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

std::optional<KeyClaim> KeyClaim::Try(const std::string& path, std::string_view key,
                                      const LockWait& wait) {
  Descriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (file.get() < 0) ThrowOpenFailure(errno, "cannot open the claim file", path);
  WaitForLock([&file] { return TryLockByte(file.get(), kClaimGuard); }, path, wait);
  std::optional<int64_t> place = ClaimPlace(file.get(), key, path);
  UnlockByte(file.get(), kClaimGuard);
  if (!place) return std::nullopt;
  return KeyClaim(file.Release());
}

KeyClaim::~KeyClaim() {
  if (fd_ >= 0) close(fd_);  // closing the description releases its lock
}

}  // namespace mq::machine

#pragma once
// A claim on a name (a key) among the processes that share a directory, such as the nodes of a
// BBS, held for the object's lifetime and released by the system when the process ends, however
// it ends. A key is refused only while another claim holds that same key.
//
// The claim file holds a table of places (see claim_table.h): the claim of place n writes its key
// there and holds an open-file-description lock on byte kClaimPlaceLocks + n, which tells that the
// place is taken. The table is read and changed only under a lock on byte kClaimGuard, held for
// the moment a claim takes; a place whose byte no one locks is free, whatever it holds. Both
// bytes lie below 2^31, so that every lock server takes them, and far past any table's end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "machine/file_lock.h"

namespace mq::machine {

inline constexpr int64_t kClaimGuard = int64_t{1} << 30;
inline constexpr int64_t kClaimPlaceLocks = kClaimGuard + 1;

class KeyClaim {
 public:
  // The claim of `key` through the claim file `path` (created when missing); nullopt when
  // another claim holds the key, in this process or another. The table is waited for as `wait`
  // says (see FileLock). A file that cannot be opened, read, written or locked throws Failure.
  static std::optional<KeyClaim> Try(const std::string& path, std::string_view key,
                                     const LockWait& wait);

  KeyClaim(KeyClaim&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  KeyClaim& operator=(KeyClaim&& other) noexcept {
    std::swap(fd_, other.fd_);  // the other releases what this held
    return *this;
  }
  KeyClaim(const KeyClaim&) = delete;
  KeyClaim& operator=(const KeyClaim&) = delete;
  ~KeyClaim();

 private:
  explicit KeyClaim(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace mq::machine

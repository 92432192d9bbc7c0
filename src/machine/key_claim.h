#pragma once
// A claim on a name among the processes that share a directory, such as the nodes of a BBS: an
// open-file-description lock on one byte of a claim file, at an offset given by the name. It is
// held for the object's lifetime and released by the system when the process ends, however it
// ends. Two names share a byte only when their hashes meet (about one chance in 2^31 per pair).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mq::machine {

class KeyClaim {
 public:
  // The claim of `key` through the claim file `path` (created when missing); nullopt when
  // another open of the file holds it, in this process or another. A file that cannot be opened
  // or locked at all throws Failure.
  static std::optional<KeyClaim> Try(const std::string& path, std::string_view key);

  KeyClaim(KeyClaim&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  KeyClaim& operator=(KeyClaim&& other) noexcept {
    std::swap(fd_, other.fd_);  // the other releases what this held
    return *this;
  }
  ~KeyClaim();

 private:
  explicit KeyClaim(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The byte of the claim file that stands for `key`: below 2^31, so that every lock server takes
// the offset.
int64_t ClaimOffset(std::string_view key);

}  // namespace mq::machine

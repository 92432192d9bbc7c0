#pragma once
// SHA-256 (FIPS 180-4), fed a piece at a time; the digest as `sha256sum` prints it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mq::league {

class Sha256 {
 public:
  Sha256();
  void Add(std::string_view bytes);
  // 64 lower-case hex digits. Ends the hashing: nothing may be added afterwards.
  std::string HexDigest();

 private:
  void Compress(const unsigned char* block);

  std::array<uint32_t, 8> h_;
  std::array<unsigned char, 64> block_{};
  size_t filled_ = 0;
  uint64_t length_ = 0;  // bytes added
};

std::string Sha256Hex(std::string_view bytes);

}  // namespace mq::league

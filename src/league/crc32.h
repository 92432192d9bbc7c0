#pragma once
// CRC-32 as Ethernet, zip and PNG compute it (reflected polynomial 0xEDB88320, initial value and
// final XOR 0xFFFFFFFF), fed a piece at a time: "123456789" gives cbf43926.
#include <cstdint>
#include <string>
#include <string_view>

namespace mq::league {

class Crc32 {
 public:
  void Add(std::string_view bytes);
  uint32_t value() const { return ~state_; }

 private:
  uint32_t state_ = 0xFFFFFFFFu;
};

// Eight lower-case hex digits.
std::string Hex8(uint32_t value);

}  // namespace mq::league

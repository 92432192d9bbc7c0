/*
 * Computes a CRC-32 byte by byte through a table built at compile time, and writes such a value as
 * hex text.
 */
#include "league/crc32.h"

#include <array>

namespace mq::league {

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

// The remainder of every byte value, one table lookup per byte.
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t r = byte;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1u) != 0 ? (r >> 1) ^ kPolynomial : r >> 1;
    table[byte] = r;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

void Crc32::Add(std::string_view bytes) {
  uint32_t s = state_;
  // The register is stored without the final inversion, which value() applies to a copy; so more
  // bytes can be added after a value was read.
  for (char c : bytes) s = kTable[(s ^ static_cast<unsigned char>(c)) & 0xFFu] ^ (s >> 8);
  state_ = s;
}

std::string Hex8(uint32_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xFu];
  return text;
}

}  // namespace mq::league

#include "machine/cp437_letters.h"

#include <array>
#include <utility>

namespace mq::machine {
namespace {

// Small letter, capital: the pairs CP437 holds both halves of above 127.
constexpr std::array<std::pair<uint8_t, uint8_t>, 10> kCasePairs = {{
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x87, 0x80},  // ç Ç
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
    {0xE5, 0xE4},  // σ Σ
    {0xED, 0xE8},  // φ Φ
}};

}  // namespace

// 80-9A Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü; 9F ƒ; A0-A7 á í ó ú ñ Ñ ª º;
// E0-EB α ß Γ π Σ σ µ τ Φ Θ Ω δ; ED φ; EE ε.
bool IsCp437HighLetter(uint8_t code) {
  return (code >= 0x80 && code <= 0x9A) || code == 0x9F || (code >= 0xA0 && code <= 0xA7) ||
         (code >= 0xE0 && code <= 0xEB) || code == 0xED || code == 0xEE;
}

char Cp437UpperChar(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  auto code = static_cast<uint8_t>(c);
  for (const auto& [small, capital] : kCasePairs) {
    if (code == small) return static_cast<char>(capital);
  }
  return c;
}

std::string Cp437UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp437UpperChar(c);
  return out;
}

}  // namespace mq::machine

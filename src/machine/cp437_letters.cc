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

// Capital, small letter: the Latin-1, Latin Extended-A and Greek capitals that CP437 lacks
// whose small letter it has.
constexpr std::array<std::pair<char32_t, char32_t>, 22> kMissingCapitals = {{
    {U'\u00C0', U'\u00E0'},  // À à
    {U'\u00C1', U'\u00E1'},  // Á á
    {U'\u00C2', U'\u00E2'},  // Â â
    {U'\u00C8', U'\u00E8'},  // È è
    {U'\u00CA', U'\u00EA'},  // Ê ê
    {U'\u00CB', U'\u00EB'},  // Ë ë
    {U'\u00CC', U'\u00EC'},  // Ì ì
    {U'\u00CD', U'\u00ED'},  // Í í
    {U'\u00CE', U'\u00EE'},  // Î î
    {U'\u00CF', U'\u00EF'},  // Ï ï
    {U'\u00D2', U'\u00F2'},  // Ò ò
    {U'\u00D3', U'\u00F3'},  // Ó ó
    {U'\u00D4', U'\u00F4'},  // Ô ô
    {U'\u00D9', U'\u00F9'},  // Ù ù
    {U'\u00DA', U'\u00FA'},  // Ú ú
    {U'\u00DB', U'\u00FB'},  // Û û
    {U'\u0178', U'\u00FF'},  // Ÿ ÿ
    {U'\u0391', U'\u03B1'},  // Α α
    {U'\u0394', U'\u03B4'},  // Δ δ
    {U'\u0395', U'\u03B5'},  // Ε ε
    {U'\u03A0', U'\u03C0'},  // Π π
    {U'\u03A4', U'\u03C4'},  // Τ τ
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

char32_t SmallLetterOfMissingCapital(char32_t ch) {
  for (const auto& [capital, small] : kMissingCapitals) {
    if (ch == capital) return small;
  }
  return ch;
}

}  // namespace mq::machine

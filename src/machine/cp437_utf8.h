#pragma once
// CP437 text and UTF-8: the caller's line of a UTF-8 terminal, the UTF-8 drop file and the
// question importer. Bytes below 128 are the same in both and stay as they are, so the control
// codes (escape sequences, line ends, the bell) keep working.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq::machine {

// The UTF-8 form of CP437 text: each byte from 128 on becomes the character of its glyph.
std::string Utf8OfCp437(std::string_view cp437);

struct Utf8Char {
  char32_t ch = 0;
  size_t length = 0;  // 2 to 4 bytes
};
// The character whose well-formed multi-byte UTF-8 form starts `text`; nullopt for an ASCII
// byte, a stray or cut sequence, an overlong form, a surrogate or a code past U+10FFFF.
std::optional<Utf8Char> Utf8CharAt(std::string_view text);

// CP437 text from UTF-8 text. A character CP437 has not, or a byte that is not UTF-8, becomes
// `stand_in`; when `missing` is given, the first such character (U+FFFD for a bad byte) goes
// there and the conversion stops with nullopt instead.
std::optional<std::string> Cp437OfUtf8(std::string_view utf8, char stand_in = '?',
                                       char32_t* missing = nullptr);

// What a UTF-8 terminal types, byte by byte, as CP437 bytes. A sequence split between reads is
// held until it is whole; a capital CP437 has only in small arrives as the small letter;
// characters CP437 shows only among its control codes (0-31, 127), or has not at all, and bytes
// that are no UTF-8 are dropped, as keys the door does not know.
class Utf8KeyDecoder {
 public:
  // The CP437 byte the byte completes, or -1 when it completes none.
  int Feed(uint8_t byte);
  void Reset() { held_.clear(); }

 private:
  std::string held_;
};

}  // namespace mq::machine

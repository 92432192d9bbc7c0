/*
 * Converts text between CP437 and UTF-8, both whole and as single typed bytes. ASCII bytes bypass
 * the tables in both directions. Whole-text conversion and the key decoder share one strict reader
 * of multi-byte forms, but differ on failure: the first substitutes or stops, the second drops the
 * input.
 */
#include "machine/cp437_utf8.h"

#include "machine/cp437.h"
#include "machine/cp437_letters.h"

namespace mq::machine {
namespace {

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The length a lead byte announces; 0 for a byte that leads no multi-byte form.
size_t AnnouncedLength(uint8_t lead) {
  // C0 and C1 could begin only overlong forms, and F5 upwards only codes past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The smallest character each length may carry (smaller ones are overlong forms).
constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

std::string Utf8OfCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    auto code = static_cast<uint8_t>(c);
    if (code < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(code));
    }
  }
  return out;
}

std::optional<Utf8Char> Utf8CharAt(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto lead = static_cast<uint8_t>(text[0]);
  size_t length = AnnouncedLength(lead);
  if (length == 0 || text.size() < length) return std::nullopt;
  // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. For
  // C3 A9 the lead gives 3, and (3 << 6) | 0x29 is U+00E9.
  char32_t ch = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    auto byte = static_cast<uint8_t>(text[i]);
    if (!IsContinuation(byte)) return std::nullopt;
    ch = (ch << 6) | (byte & 0x3F);
  }
  if (ch < kLeast[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  return Utf8Char{ch, length};
}

std::optional<std::string> Cp437OfUtf8(std::string_view utf8, char stand_in, char32_t* missing) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<uint8_t>(utf8[i]);
    if (byte < 0x80) {
      out += utf8[i++];
      continue;
    }
    std::optional<Utf8Char> one = Utf8CharAt(utf8.substr(i));
    std::optional<uint8_t> code = one ? UnicodeToCp437(one->ch) : std::nullopt;
    // A bad byte is skipped alone, so a valid character right after it is still found.
    i += one ? one->length : 1;
    if (code) {
      out += static_cast<char>(*code);
      continue;
    }
    if (missing != nullptr) {
      *missing = one ? one->ch : U'\uFFFD';
      return std::nullopt;
    }
    out += stand_in;
  }
  return out;
}

int Utf8KeyDecoder::Feed(uint8_t byte) {
  // The byte that broke the sequence is then judged on its own: E2 followed by 'a' yields 'a'.
  if (!held_.empty() && !IsContinuation(byte)) held_.clear();  // a cut sequence is dropped
  if (held_.empty()) {
    if (byte < 0x80) return byte;
    if (AnnouncedLength(byte) == 0) return -1;
  }
  held_ += static_cast<char>(byte);
  if (held_.size() < AnnouncedLength(static_cast<uint8_t>(held_[0]))) return -1;
  std::optional<Utf8Char> one = Utf8CharAt(held_);
  held_.clear();
  std::optional<uint8_t> code =
      one ? UnicodeToCp437(SmallLetterOfMissingCapital(one->ch)) : std::nullopt;
  // A code below 0x80 here comes from a multi-byte character drawn as a control-code picture;
  // passing it on would make it look like a control key.
  return code && *code >= 0x80 ? *code : -1;
}

}  // namespace mq::machine

#include "machine/local_key_decoder.h"

#include <array>
#include <utility>

#include "machine/cp437.h"

namespace mq::machine {

namespace {

constexpr char kEsc = 27;

struct KeySequence {
  std::string_view bytes;  // after the ESC
  int scan;
};

enum Scan : int {
  kF1 = 59,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
};

// xterm (normal and application cursor mode), VT220 editing keys and function keys, the old
// xterm/rxvt F1-F4 and Home/End, and the Linux console's F1-F5.
constexpr KeySequence kSequences[] = {
    {"[A", kUp},    {"[B", kDown}, {"[C", kRight}, {"[D", kLeft},  {"[H", kHome},  {"[F", kEnd},
    {"OA", kUp},    {"OB", kDown}, {"OC", kRight}, {"OD", kLeft},  {"OH", kHome},  {"OF", kEnd},
    {"[1~", kHome}, {"[2~", kIns}, {"[3~", kDel},  {"[4~", kEnd},  {"[5~", kPgUp}, {"[6~", kPgDn},
    {"[7~", kHome}, {"[8~", kEnd}, {"OP", kF1},    {"OQ", kF2},    {"OR", kF3},    {"OS", kF4},
    {"[11~", kF1},  {"[12~", kF2}, {"[13~", kF3},  {"[14~", kF4},  {"[15~", kF5},  {"[17~", kF6},
    {"[18~", kF7},  {"[19~", kF8}, {"[20~", kF9},  {"[21~", kF10}, {"[[A", kF1},   {"[[B", kF2},
    {"[[C", kF3},   {"[[D", kF4},  {"[[E", kF5},
};

// The PC keyboard's Alt scan codes: the letter rows, then the digit row.
constexpr std::string_view kAltLetters = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";  // from scan 16
constexpr std::string_view kAltDigits = "1234567890-=";                          // from scan 120

std::string Extended(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

constexpr size_t kMaxHeld = 32;

}  // namespace

int ScanCodeOfSequence(std::string_view sequence) {
  if (sequence.empty() || sequence.front() != kEsc) return 0;
  for (const KeySequence& entry : kSequences)
    if (entry.bytes == sequence.substr(1)) return entry.scan;
  return 0;
}

bool IsPrefixOfSequence(std::string_view sequence) {
  if (sequence.empty() || sequence.front() != kEsc) return false;
  if (sequence.size() == 1) return true;
  const std::string_view rest = sequence.substr(1);
  for (const KeySequence& entry : kSequences)
    if (entry.bytes.size() > rest.size() && entry.bytes.substr(0, rest.size()) == rest) return true;
  return false;
}

int AltScanCode(uint8_t ch) {
  const char upper =
      (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : static_cast<char>(ch);
  if (upper >= 'A' && upper <= 'Z') return 16 + static_cast<int>(kAltLetters.find(upper));
  const size_t digit = kAltDigits.find(static_cast<char>(ch));
  return digit == std::string_view::npos ? 0 : 120 + static_cast<int>(digit);
}

void KeyDecoder::Feed(uint8_t byte, TimePoint now) {
  if (skipping_) {
    if (byte >= 0x20 && byte <= 0x7E) {
      skipping_ = !(byte >= '@' && byte <= '~');
      return;
    }
    skipping_ = false;
  }
  if (held_.empty()) {
    if (byte == kEsc) {
      for (char c : std::exchange(utf8_pending_, {})) keys_.push_back(std::string(1, c));
      held_.push_back(kEsc);
      deadline_ = now + kEscapeDelay;
    } else {
      Character(byte);
    }
    return;
  }
  held_.push_back(static_cast<char>(byte));
  deadline_ = now + kEscapeDelay;
  Decide(now);
}

void KeyDecoder::Character(uint8_t byte) {
  if (utf8_ && (byte >= 0x80 || !utf8_pending_.empty())) {
    Utf8Byte(byte);
  } else if (byte == 0x7F) {
    keys_.push_back("\b");  // the terminal's Backspace is the PC's
  } else if (byte == 0) {
    keys_.push_back(Extended(3));  // Ctrl-@, as the PC gives it
  } else {
    keys_.push_back(std::string(1, static_cast<char>(byte)));
  }
}

// Bytes that make no UTF-8 character are keys as they came.
void KeyDecoder::Utf8Byte(uint8_t byte) {
  if (!utf8_pending_.empty() && (byte & 0xC0) != 0x80) {
    const std::string broken = std::exchange(utf8_pending_, {});
    for (char c : broken) keys_.push_back(std::string(1, c));
    return Character(byte);
  }
  if (utf8_pending_.empty()) {
    utf8_length_ = byte >= 0xC2 && byte <= 0xDF   ? 2
                   : byte >= 0xE0 && byte <= 0xEF ? 3
                   : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                  : 0;
    if (utf8_length_ == 0) {
      keys_.push_back(std::string(1, static_cast<char>(byte)));
      return;
    }
  }
  utf8_pending_.push_back(static_cast<char>(byte));
  if (utf8_pending_.size() < utf8_length_) return;
  char32_t ch = static_cast<uint8_t>(utf8_pending_[0]) & (0x7F >> utf8_length_);
  for (size_t i = 1; i < utf8_length_; ++i)
    ch = (ch << 6) | (static_cast<uint8_t>(utf8_pending_[i]) & 0x3F);
  utf8_pending_.clear();
  if (const std::optional<uint8_t> code = UnicodeToCp437(ch); code && *code >= 0x80)
    keys_.push_back(std::string(1, static_cast<char>(*code)));
}

// With a new byte held: a whole sequence is its key, a start of one waits, anything else is an
// Alt key, Escape and what follows, or an unknown sequence to drop.
void KeyDecoder::Decide(TimePoint now) {
  if (const int scan = ScanCodeOfSequence(held_)) {
    keys_.push_back(Extended(scan));
    held_.clear();
    return;
  }
  if (IsPrefixOfSequence(held_)) return;
  const uint8_t last = static_cast<uint8_t>(held_.back());
  if (held_.size() == 2) {
    held_.clear();
    if (const int alt = AltScanCode(last)) {
      keys_.push_back(Extended(alt));
      return;
    }
    keys_.push_back(std::string(1, kEsc));
    Feed(last, now);  // the byte after a lone Escape is a key of its own, or starts the next one
    return;
  }
  if (held_[1] != '[') {
    held_.clear();  // ESC O and a byte the table does not know: an unknown key
    return;
  }
  // An unknown control sequence: dropped at its final byte (ECMA-48 5.4). A byte that cannot be
  // part of one ends it and counts by itself.
  if (last < 0x20 || last > 0x7E) {
    held_.clear();
    Feed(last, now);
  } else if (last >= '@' && last <= '~') {
    held_.clear();
  } else if (held_.size() >= kMaxHeld) {
    held_.clear();
    skipping_ = true;  // too long to hold: the rest is passed over up to its end
  }
}

void KeyDecoder::Expire(TimePoint now) {
  if (held_.empty() || now < deadline_) return;
  GiveUp();
}

// Nothing more came: ESC alone is Escape; ESC "O" and ESC "[" are those keys with Alt; a longer
// unfinished sequence is dropped.
void KeyDecoder::GiveUp() {
  if (held_.size() == 1)
    keys_.push_back(std::string(1, kEsc));
  else if (held_.size() == 2)
    keys_.push_back(Extended(held_[1] == 'O' ? AltScanCode('O') : 26));
  held_.clear();
}

std::optional<KeyDecoder::TimePoint> KeyDecoder::NextDeadline() const {
  if (held_.empty()) return std::nullopt;
  return deadline_;
}

std::string KeyDecoder::TakeKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace mq::machine

// Colour sequences and the colour markup of Display's texts.
#include "screen/markup.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "screen/colours.h"
#include "screen/display.h"

namespace mq::screen {
namespace {

// Foreground pieces after ESC, indexed by PC colour 0-15.
constexpr std::array<std::string_view, 16> kForePieces = {
    "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
    "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
// Background pieces, indexed by PC background 0-7.
constexpr std::array<std::string_view, 8> kBackPieces = {"40m", "44m", "42m", "46m",
                                                         "41m", "45m", "43m", "47m"};

struct Marker {
  char ch;
  int16_t colour;
};
constexpr std::array<Marker, 7> kMarkers = {{{'@', kLightCyan},
                                             {'^', kLightRed},
                                             {'|', kLightMagenta},
                                             {'{', kYellow},
                                             {'}', kBrightWhite},
                                             {'~', kLightBlue},
                                             {'`', kLightGreen}}};

bool IsPrefix(char c) {
  return c == '*' || c == '%';
}

// Where the blink treatment changes the intensity digit: in the second copy of a bright
// sequence, in the only copy of a dark one (1-based positions 13 and 3).
constexpr size_t kBrightBlinkDigit = 12;
constexpr size_t kDarkBlinkDigit = 2;

struct Pair {
  size_t open, close;  // 0-based positions of the two markers
};

// The next marker from `from` on that has a partner after it; lone markers are passed over.
std::optional<Pair> FindPair(const std::string& text, size_t from) {
  for (size_t p = from; p < text.size(); ++p) {
    if (!IsMarker(text[p])) continue;
    size_t q = text.find(text[p], p + 1);
    if (q != std::string::npos) return Pair{p, q};
  }
  return std::nullopt;
}

// What the characters in front of an opening marker make of its stretch.
struct Opening {
  size_t head_length;  // characters of the text kept in front of the stretch
  int16_t colour;
  bool blinks;
};

Opening ReadPrefix(const std::string& text, size_t p, int16_t colour) {
  // A marker never stands among the first characters: the text starts with a colour sequence.
  const char one = p >= 1 ? text[p - 1] : '\0';
  const char two = p >= 2 ? text[p - 2] : '\0';
  if (IsPrefix(one) && IsPrefix(two) && one != two) {
    return {p - 2, static_cast<int16_t>(colour - 8), true};
  }
  if (one == '*') return {p - 1, static_cast<int16_t>(colour - 8), false};
  if (one == '%') return {p - 1, colour, true};
  return {p, colour, false};
}

void EraseFirst(std::string& text, char c) {
  size_t at = text.find(c);
  if (at != std::string::npos) text.erase(at, 1);
}

}  // namespace

void ColorEscape(const dropfile::CallRecord& call, int16_t Fore, int16_t Back,
                 std::string& fore_piece, std::string& back_piece) {
  if (call.ColorMode == 0) {
    Fore = kBrightWhite;
    Back = kBlack;
  }
  fore_piece = kEsc;
  fore_piece += (Fore >= 0 && Fore <= 15) ? kForePieces[Fore] : kForePieces[kBrightWhite];
  back_piece = (Back >= 0 && Back <= 7) ? kBackPieces[Back] : kBackPieces[0];
}

std::string ColorSequence(const dropfile::CallRecord& call, int16_t Fore, int16_t Back) {
  std::string fore_piece, back_piece;
  ColorEscape(call, Fore, Back, fore_piece, back_piece);
  return fore_piece + back_piece;
}

void ApplyBlink(const dropfile::CallRecord& call, int16_t colour, int16_t Back,
                std::string& coloured) {
  if (colour > 7) {
    coloured.insert(0, ColorSequence(call, colour, Back));
    coloured[kBrightBlinkDigit] = '5';
  } else {
    coloured[kDarkBlinkDigit] = '5';
  }
}

int16_t MarkerColor(char c) {
  for (const Marker& marker : kMarkers) {
    if (marker.ch == c) return marker.colour;
  }
  return 0;
}

void StripMarkup(std::string& plain, int16_t start) {
  auto prefix_pair_at = [&plain](size_t d) {
    return d + 2 < plain.size() && IsPrefix(plain[d]) && IsPrefix(plain[d + 1]) &&
           plain[d] != plain[d + 1] && IsMarker(plain[d + 2]);
  };
  auto prefix_at = [&plain](size_t d) {
    return d + 1 < plain.size() && IsPrefix(plain[d]) && IsMarker(plain[d + 1]);
  };
  const size_t length_at_entry = plain.size();
  for (size_t d = static_cast<size_t>(std::max<int16_t>(start, 1)) - 1; d < length_at_entry; ++d) {
    if (prefix_pair_at(d)) plain.erase(d, 3);
    if (prefix_at(d)) plain.erase(d, 2);
  }
}

int16_t StripStart(std::string_view plain) {
  const size_t star = plain.find('*');
  const size_t percent = plain.find('%');
  if (star == std::string_view::npos && percent == std::string_view::npos) return 0;
  if (star == std::string_view::npos || percent == std::string_view::npos) return 1;
  const size_t first = std::min(star, percent) + 1;
  // Nothing in front of the first prefix character can be stripped, so starting at 1 is the same.
  return first > static_cast<size_t>(std::numeric_limits<int16_t>::max())
             ? int16_t{1}
             : static_cast<int16_t>(first);
}

void ColourMarkup(const dropfile::CallRecord& call, int16_t Fore, int16_t Back, int16_t Blink,
                  std::string& coloured, std::string& plain) {
  // The scan goes on just after each opening marker, inside the sequences put there, so what lies
  // in front of a processed stretch is final and moves to `done`.
  std::string done;
  std::string rest = std::move(coloured);
  while (std::optional<Pair> pair = FindPair(rest, 0)) {
    const char marker = rest[pair->open];
    EraseFirst(plain, marker);
    EraseFirst(plain, marker);
    const Opening opening = ReadPrefix(rest, pair->open, MarkerColor(marker));
    done.append(rest, 0, opening.head_length);
    done += kResetSgr;

    std::string stretch = ColorSequence(call, opening.colour, Back);
    stretch.append(rest, pair->open + 1, pair->close - pair->open - 1);
    if (opening.blinks) ApplyBlink(call, opening.colour, Back, stretch);
    std::string after = ColorSequence(call, Fore, Back);
    after.append(rest, pair->close + 1);
    if (Blink != 0) ApplyBlink(call, Fore, Back, after);

    rest = std::move(stretch);
    rest += kResetSgr;
    rest += after;
  }
  coloured = std::move(done) + rest;
}

}  // namespace mq::screen

/*
 * Trims blanks and folds ASCII case, building new strings and leaving the input untouched. Both
 * case routines go through UpperChar, so comparing and upper-casing agree on what counts as a
 * letter.
 */
#include "machine/text.h"

namespace mq::machine {

std::string TrimLeft(std::string_view text) {
  // Only the space character counts as a blank; a tab stays. Empty or all-blank text finds nothing
  // and gives an empty string.
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) {
  return TrimLeft(TrimRight(text));
}

char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

}  // namespace mq::machine

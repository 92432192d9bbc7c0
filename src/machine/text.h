#pragma once
// The text rules every layer shares: blanks at the ends and ASCII letter case (DOS names, drop
// files, answers and names are compared this way; CP437 letters above 127 keep their case).
#include <string>
#include <string_view>

namespace mq::machine {

std::string Trim(std::string_view text);  // blanks at both ends
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
char UpperChar(char c);                        // ASCII letters only
std::string UpperCase(std::string_view text);  // ASCII letters only
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace mq::machine

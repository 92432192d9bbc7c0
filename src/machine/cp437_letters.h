#pragma once
// The letters of the PC character set above 127 (é, Ü, ñ, ß, Greek letters) and their letter
// case, for what a caller types and for judging an answer: A to Z alone would leave CAFÉ
// untypeable and judge "café" wrong.
#include <cstdint>
#include <string>
#include <string_view>

namespace mq::machine {

// True for a CP437 code from 128 on whose glyph is a letter.
bool IsCp437HighLetter(uint8_t code);
// The capital of a small letter where CP437 has both (a-z, é É, ü Ü, ñ Ñ, σ Σ, ...); any other
// byte as it is.
char Cp437UpperChar(char c);
std::string Cp437UpperCase(std::string_view text);
// The small letter of a capital that CP437 has only in small (À Í Ô Ÿ Δ ...), any other character
// as it is: typed, such a capital counts as its small letter, which the case-blind judgement takes
// for the capital.
char32_t SmallLetterOfMissingCapital(char32_t ch);

}  // namespace mq::machine

#pragma once
// The pieces of Display's coloured and plain copies: colour sequences, the blink treatment and the
// colour markup pass. Pure: strings in, strings out.
#include <cstdint>
#include <string>
#include <string_view>

#include "dropfile/call_record.h"

namespace mq::screen {

inline constexpr char kEsc = '\x1b';
inline constexpr std::string_view kResetSgr = "\x1b[0m";

// The colour a marker character opens, or 0 when the character is no marker.
int16_t MarkerColor(char c);
inline bool IsMarker(char c) {
  return MarkerColor(c) != 0;
}

// ColorEscape's two pieces joined: always 10 characters.
std::string ColorSequence(const dropfile::CallRecord& call, int16_t Fore, int16_t Back);

// Makes a string that starts with the sequence for (colour, Back) blink: a bright colour keeps
// its sequence and gets a blinking copy after it, a dark one has its intensity digit turned to 5.
void ApplyBlink(const dropfile::CallRecord& call, int16_t colour, int16_t Back,
                std::string& coloured);

// The first position (1-based) StripMarkup has to look at in `plain`, or 0 when there is no
// prefix character at all.
int16_t StripStart(std::string_view plain);

// Turns every pair of equal markers of `coloured` into a coloured stretch framed by resets, and
// takes the paired markers out of `plain` as well.
void ColourMarkup(const dropfile::CallRecord& call, int16_t Fore, int16_t Back, int16_t Blink,
                  std::string& coloured, std::string& plain);

}  // namespace mq::screen

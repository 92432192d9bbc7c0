#pragma once
// The one output routine for both screens, with colour markup, and the line-break routine.
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/screen_context.h"

namespace mq::screen {

void Display(ScreenContext& ctx, std::string_view Text, int16_t Fore, int16_t Back, int16_t Blink,
             int16_t Bell, int16_t Row, int16_t Col, int16_t NewLine, int16_t Center,
             int16_t CaseMode, int16_t Markup);
// The two pieces of the SGR sequence for a PC colour pair (bright white on black when the caller
// has no colour).
void ColorEscape(const dropfile::CallRecord& call, int16_t Fore, int16_t Back,
                 std::string& fore_piece, std::string& back_piece);
void StripMarkup(std::string& plain, int16_t start);
void NewLines(ScreenContext& ctx, int16_t Count);

}  // namespace mq::screen

#pragma once
// The one output routine for both screens, with colour markup, and the line-break routine.
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/display_options.h"
#include "screen/screen_context.h"

namespace mq::screen {

// Text in colour Fore (0-15) on both screens, placed and shaped by the options.
void Display(ScreenContext& ctx, std::string_view Text, int16_t Fore,
             const DisplayOptions& options = {});
// The two pieces of the SGR sequence for a PC colour pair (bright white on black when the caller
// has no colour).
void ColorEscape(const dropfile::CallRecord& call, int16_t Fore, int16_t Back,
                 std::string& fore_piece, std::string& back_piece);
void StripMarkup(std::string& plain, int16_t start);
void NewLines(ScreenContext& ctx, int16_t Count);

}  // namespace mq::screen

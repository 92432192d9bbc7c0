#pragma once
// The screen routines as the door and the game call them: each is followed by the safe point where
// a carrier loss met while sending is acted on.
#include <cstdint>
#include <string_view>

#include "door/door_context.h"
#include "screen/display_options.h"

namespace mq::door {

void Display(DoorContext& ctx, std::string_view Text, int16_t Fore,
             const screen::DisplayOptions& options = {});
void NewLines(DoorContext& ctx, int16_t Count);
void ClearScreen(DoorContext& ctx, int16_t Colour);
void ClrMol(DoorContext& ctx, int16_t Row, int16_t Col, int16_t Width, int16_t Back);
void ClrEol(DoorContext& ctx, int16_t Row, int16_t Col, int16_t Back);
void StatusLine(DoorContext& ctx);
void HelpLine(DoorContext& ctx);
// Sends bytes to the caller unchanged (no cursor model), as the terminal request and the file
// pieces do.
void SendRaw(DoorContext& ctx, std::string_view bytes);

}  // namespace mq::door

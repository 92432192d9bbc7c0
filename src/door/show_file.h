#pragma once
// Prepared text for the caller: screen files shown unchanged, the press-ENTER prompt, and the
// top-ten bulletin.
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door_context.h"

namespace mq::door {

void ShowFile(DoorContext& ctx, std::string FileName, int16_t AfterShow, int16_t NoStop);
void PressEnter(DoorContext& ctx);
void TopTenPrompt(DoorContext& ctx, std::string_view Ask);

// Screen files go to both screens in pieces of this many bytes.
inline constexpr size_t kShowFilePiece = 256;

}  // namespace mq::door

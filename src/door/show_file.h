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
// The league's top ten, a bulletin of the same form, shown as the top-ten bulletin is. Nothing of
// the league ends a call: a bulletin that is missing, cannot be read or has fewer than 14 lines
// is not shown.
void LeagueTopTenPrompt(DoorContext& ctx, const std::string& BulletinPath);

// Screen files go to both screens in pieces of this many bytes.
inline constexpr size_t kShowFilePiece = 256;

}  // namespace mq::door

#pragma once
// The only place the door waits for anybody: the caller's characters and the sysop's keys, with
// echo, word wrap, backspace across lines, the keyboard idle limit and the caller's time left.
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door_context.h"

namespace mq::door {

// The answer lands in ctx.InputText: the typed text, "-1" when TimeLimit ran out, the escape
// character for Escape on the local keyboard during a chat, empty when the caller is gone.
void InputField(DoorContext& ctx, int16_t MaxLen, int32_t TimeLimit, int16_t EchoFore,
                int16_t EchoBack, int16_t AutoEnter, std::string_view Prompt, int16_t PromptFore,
                int16_t PromptBack, int16_t PromptRow, int16_t PromptCol, int16_t Echo);
// The first two bytes of a key text, padded with zeros, as a little-endian number.
void KeyCode(DoorContext& ctx, std::string_view key);
int16_t KeyCodeOf(std::string_view key);
int32_t SecondsOfDay(DoorContext& ctx);

}  // namespace mq::door

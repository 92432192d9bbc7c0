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
// Once per pass: the idle limit, the time left and the idle port refresh. May end the program.
void TimeoutCheck(DoorContext& ctx, int32_t& LastKeySeconds);
// The first two bytes of a key text, padded with zeros, as a little-endian number.
void KeyCode(DoorContext& ctx, std::string_view key);
int16_t KeyCodeOf(std::string_view key);
int32_t SecondsOfDay(DoorContext& ctx);
// Opens the caller's line as start-up does, with the FOSSIL check and its message.
void OpenCallerLine(DoorContext& ctx);
// The idle message for a keyboard limit in seconds: "Keyboard timeout after 5.0 minutes . . .".
std::string KeyboardTimeoutText(int16_t KbdTimeout);

}  // namespace mq::door

#pragma once
// The only place the door waits for anybody: the caller's characters and the sysop's keys, with
// echo, word wrap, backspace across lines, the keyboard idle limit and the caller's time left.
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door_context.h"

namespace mq::door {

// What one InputField call asks for; each is 0 (the prompt empty) unless given.
struct InputFieldOptions {
  int16_t MaxLen = 0;     // the most characters held, 0 for no limit
  int32_t TimeLimit = 0;  // seconds until the field gives up, 0 for no limit
  int16_t EchoFore = 0, EchoBack = 0;
  int16_t AutoEnter = 0;  // 1: the field ends by itself once MaxLen characters are held
  std::string_view Prompt = {};
  int16_t PromptFore = 0, PromptBack = 0;
  int16_t PromptRow = 0, PromptCol = 0;  // 0 keeps the tracked position
  int16_t Echo = 0;                      // 1: what is typed is shown
};

// The answer lands in ctx.InputText: the typed text, "-1" when TimeLimit ran out, the escape
// character for Escape on the local keyboard during a chat, empty when the caller is gone.
void InputField(DoorContext& ctx, const InputFieldOptions& options);
// The first two bytes of a key text, padded with zeros, as a little-endian number.
void KeyCode(DoorContext& ctx, std::string_view key);
int16_t KeyCodeOf(std::string_view key);
int32_t SecondsOfDay(DoorContext& ctx);

}  // namespace mq::door

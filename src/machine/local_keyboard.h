#pragma once
// The sysop's keyboard: the local terminal in raw mode, and only a terminal.
#include <string>

namespace mq::machine {

class LocalKeyboard {
 public:
  virtual ~LocalKeyboard() = default;
  // The next key, never blocking: empty, one character, or two characters for an extended key
  // (code 0 followed by the PC scan code).
  virtual std::string ReadKey() = 0;
  // The descriptor to poll() for key bytes, -1 when there is no keyboard.
  virtual int Descriptor() const = 0;
  // Milliseconds until a held byte becomes a key by itself (a lone Escape), -1 when none is held.
  virtual int PendingMilliseconds() const = 0;
};

// No local terminal: nothing is ever a key.
class NoKeyboard final : public LocalKeyboard {
 public:
  std::string ReadKey() override { return {}; }
  int Descriptor() const override { return -1; }
  int PendingMilliseconds() const override { return -1; }
};

}  // namespace mq::machine

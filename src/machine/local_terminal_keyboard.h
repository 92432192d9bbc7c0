#pragma once
// The sysop's keyboard: the bytes of the sysop's terminal decoded into PC key codes.
#include "machine/local_key_decoder.h"
#include "machine/local_keyboard.h"
#include "machine/local_terminal.h"

namespace mq::machine {

class TerminalKeyboard final : public LocalKeyboard {
 public:
  explicit TerminalKeyboard(LocalTerminal& terminal)
      : terminal_(terminal), decoder_(terminal.Utf8()) {}
  std::string ReadKey() override;
  int Descriptor() const override { return terminal_.Descriptor(); }
  // 0 while decoded keys wait: the next wait must not sleep.
  int PendingMilliseconds() const override;

 private:
  LocalTerminal& terminal_;
  KeyDecoder decoder_;
};

}  // namespace mq::machine

#pragma once
// The one place the door blocks while it waits for somebody: until the caller's line or the local
// keyboard has input, the caller hangs up, a hang-up or resize signal comes, or the timeout passes.
// Nothing in the door spins.
#include <functional>

namespace mq::machine {

class SerialLine;
class LocalKeyboard;

class InputWaiter {
 public:
  virtual ~InputWaiter() = default;
  virtual void WaitForInput(int timeout_milliseconds) = 0;
};

// poll() on the line's and the keyboard's descriptors and on the signals' wake descriptor.
// `before_wait` runs first (the sysop's screen is shown then). What the wait found on the line
// (input, a hang-up) is told to the line, so that it need not ask again before the next wait.
class PollWaiter final : public InputWaiter {
 public:
  PollWaiter(SerialLine& line, LocalKeyboard& keyboard, std::function<void()> before_wait = {})
      : line_(line), keyboard_(keyboard), before_wait_(std::move(before_wait)) {}
  void WaitForInput(int timeout_milliseconds) override;

 private:
  SerialLine& line_;
  LocalKeyboard& keyboard_;
  std::function<void()> before_wait_;
};

}  // namespace mq::machine

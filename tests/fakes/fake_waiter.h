#pragma once
// Waiting on a fake clock: each wait advances time and then lets the test's script act (type, drop
// the carrier) at the new time. A script acts at whole seconds, and what it does would end a real
// wait, so a wait ends at the next whole second of the clock when its timeout is later; with
// `to_the_deadline` the script acts only when the timeout has passed, as for a caller who types
// nothing.
#include <functional>

#include "fakes/fake_clock.h"
#include "machine/input_waiter.h"

namespace mq::fakes {

class FakeWaiter final : public machine::InputWaiter {
 public:
  explicit FakeWaiter(FakeClock& clock) : clock_(clock) {}
  void WaitForInput(int timeout_milliseconds) override {
    ++waits;
    int step = timeout_milliseconds > 0 ? timeout_milliseconds : 0;
    const int to_next_second = 1000 - clock_.Now().millisecond;
    if (!to_the_deadline && step > to_next_second) step = to_next_second;
    clock_.Advance(step);
    if (script) script(clock_.Now());
  }
  std::function<void(const machine::DateTime&)> script;
  long waits = 0;
  bool to_the_deadline = false;

 private:
  FakeClock& clock_;
};

}  // namespace mq::fakes

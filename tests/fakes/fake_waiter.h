#pragma once
// Waiting on a fake clock: each wait advances time by the timeout and then lets the test's script
// act (type, drop the carrier) at the new time.
#include <functional>

#include "fakes/fake_clock.h"
#include "machine/input_waiter.h"

namespace mq::fakes {

class FakeWaiter final : public machine::InputWaiter {
 public:
  explicit FakeWaiter(FakeClock& clock) : clock_(clock) {}
  void WaitForInput(int timeout_milliseconds) override {
    ++waits;
    clock_.Advance(timeout_milliseconds > 0 ? timeout_milliseconds : 0);
    if (script) script(clock_.Now());
  }
  std::function<void(const machine::DateTime&)> script;
  long waits = 0;

 private:
  FakeClock& clock_;
};

}  // namespace mq::fakes

#include "machine/local_terminal_keyboard.h"

#include <chrono>

namespace mq::machine {

std::string TerminalKeyboard::ReadKey() {
  char buffer[256];
  int n = terminal_.Read(buffer, sizeof buffer);
  // The clock only when there is something to time: most passes find no key and hold none.
  if (n <= 0 && !decoder_.NextDeadline()) return decoder_.TakeKey();
  const KeyDecoder::TimePoint now = std::chrono::steady_clock::now();
  for (; n > 0; n = terminal_.Read(buffer, sizeof buffer))
    for (int i = 0; i < n; ++i) decoder_.Feed(static_cast<uint8_t>(buffer[i]), now);
  decoder_.Expire(now);
  return decoder_.TakeKey();
}

int TerminalKeyboard::PendingMilliseconds() const {
  if (decoder_.HasKey()) return 0;
  const std::optional<KeyDecoder::TimePoint> deadline = decoder_.NextDeadline();
  if (!deadline) return -1;
  // Rounded up: 0.4 ms left gives 1, not a zero wait repeated until the deadline.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace mq::machine

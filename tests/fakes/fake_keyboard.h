/*
 * Queues scripted keys that a test puts in with Type or Press and that ReadKey hands out one at a
 * time, oldest first, or an empty string when none is left.
 */
#pragma once
// Scripted local keys.
#include <deque>
#include <string>

#include "machine/local_keyboard.h"

namespace mq::fakes {

class FakeKeyboard final : public machine::LocalKeyboard {
 public:
  void Type(const std::string& text) {
    for (char c : text) keys.push_back(std::string(1, c));
  }
  // A special key is two bytes: a zero, then the scan code.
  void Press(int scan_code) { keys.push_back(std::string{'\0', static_cast<char>(scan_code)}); }
  std::string ReadKey() override {
    if (keys.empty()) return {};
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  int Descriptor() const override { return -1; }
  int PendingMilliseconds() const override { return -1; }

  std::deque<std::string> keys;
};

}  // namespace mq::fakes

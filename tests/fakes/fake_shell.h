#pragma once
// A sysop shell that records that it ran.
#include <functional>

#include "machine/local_shell.h"

namespace mq::fakes {

class FakeShell final : public machine::LocalShell {
 public:
  void Run() override {
    ++runs;
    if (during) during();
  }
  int runs = 0;
  std::function<void()> during;
};

}  // namespace mq::fakes

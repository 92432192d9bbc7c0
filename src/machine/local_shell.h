#pragma once
// The sysop's interactive command shell.
namespace mq::machine {

class LocalShell {
 public:
  virtual ~LocalShell() = default;
  // Runs the shell on the sysop's terminal in its normal mode and waits for it to end.
  virtual void Run() = 0;
};

}  // namespace mq::machine

// Processor time of an idle wait: the caller's line is a real pty held as the device QLWORK_COM1
// names, nobody types, and the wait is the input routine's, either one pass a second (wait, look
// for a character, look at the carrier: how the routine once waited) or one wait for the whole
// stretch. Reports the process's user and system time for the whole idle stretch
// (IDLE_WAIT_SECONDS, 60 by default). The door's own idle figures come from call_bench.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "machine/input_waiter.h"
#include "machine/local_keyboard.h"
#include "machine/serial_endpoint_spec.h"
#include "machine/serial_line.h"

namespace {

using namespace mq::machine;

int IdleSeconds() {
  const char* value = std::getenv("IDLE_WAIT_SECONDS");
  int seconds = value ? std::atoi(value) : 60;
  return seconds > 0 ? seconds : 60;
}

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class PtyOpener final : public EndpointOpener {
 public:
  explicit PtyOpener(std::string path) : path_(std::move(path)) {}
  std::unique_ptr<LineEndpoint> Open(int, std::string* error) override {
    return OpenEndpoint(path_, error);
  }
  void MapPort(int, const std::string&) override {}

 private:
  std::string path_;
};

// wait_ms 0: one wait for the whole stretch.
void BM_IdleDoor(benchmark::State& state, int wait_ms) {
  int master = -1, slave = -1;
  char name[128] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("openpty failed");
    return;
  }
  PtyOpener opener(name);
  SerialLine line(opener);
  int16_t status = 0;
  line.SerialOpen(1, status, {.fossil = true});
  NoKeyboard keyboard;
  PollWaiter waiter(line, keyboard);
  if (wait_ms == 0) wait_ms = IdleSeconds() * 1000;
  int passes = IdleSeconds() * 1000 / wait_ms;

  for (auto _ : state) {
    double before = ProcessorSeconds();
    for (int pass = 0; pass < passes; ++pass) {
      waiter.WaitForInput(wait_ms);
      benchmark::DoNotOptimize(line.SerialReadChar());
      benchmark::DoNotOptimize(line.SerialCarrierLost());
    }
    state.counters["processor_ms"] = (ProcessorSeconds() - before) * 1000;
    state.counters["idle_s"] = IdleSeconds();
  }
  line.SerialClose();
  close(master);
  close(slave);
}

// One pass a second, as the input routine once waited for the next whole second.
BENCHMARK_CAPTURE(BM_IdleDoor, passes_of_1s, 1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// One wait for the whole stretch: the cost of the wait itself.
BENCHMARK_CAPTURE(BM_IdleDoor, one_wait, 0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

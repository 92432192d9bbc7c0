// The console device reads shown files and the door's output: any bytes must leave a sound screen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/local_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mq::machine::LocalScreen screen;
  if (size > 0 && (data[0] & 1)) screen.writer.SetWindow(1, 25);
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Split at an arbitrary point so that sequences cut across two writes are exercised.
  size_t cut = size > 1 ? data[1] % size : 0;
  screen.console.Write(bytes.substr(0, cut));
  screen.console.Write(bytes.substr(cut));
  const int row = screen.writer.Row(), col = screen.writer.Col();
  if (row < 1 || row > 25 || col < 1 || col > 80) __builtin_trap();
  return 0;
}

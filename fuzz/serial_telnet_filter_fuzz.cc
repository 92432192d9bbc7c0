// The caller's bytes through the telnet filter: never more data or answers out than bytes in,
// and the same data and answers however the bytes are split between reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "machine/serial_telnet_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t split = data[0] % size;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  split = split < bytes.size() ? split : bytes.size();

  mq::machine::TelnetFilter whole;
  std::string at_once = whole.Input(bytes);
  mq::machine::TelnetFilter parts;
  std::string in_two = parts.Input(bytes.substr(0, split)) + parts.Input(bytes.substr(split));
  if (at_once != in_two || at_once.size() > bytes.size()) std::abort();
  std::string replies = whole.TakeReplies();
  if (replies != parts.TakeReplies() || replies.size() > bytes.size()) std::abort();

  std::string wire = mq::machine::TelnetFilter::Output(at_once);
  mq::machine::TelnetFilter back;
  if (back.Input(wire).size() > at_once.size()) std::abort();
  return 0;
}

#pragma once
// Writes the items of the game's files: each item on a line of its own ended by CR LF, a text
// in double quotes exactly as it stands, a number bare in its shortest decimal form. A text that
// holds a double quote cannot be read back whole; the game's texts hold none.
#include <cstdint>
#include <string>
#include <string_view>

namespace mq::game {

class ItemWriter {
 public:
  // Appends the items to `out`.
  explicit ItemWriter(std::string& out) : out_(out) {}

  void WriteText(std::string_view text);
  void WriteNumber(int64_t value);

 private:
  std::string& out_;
};

}  // namespace mq::game

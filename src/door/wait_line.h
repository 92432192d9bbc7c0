#pragma once
// A line that tells the caller (and the sysop) why nothing happens while the door waits, and goes
// again without a trace when the wait ends: on the last text row, where the press-ENTER prompt
// stands, for an ANSI caller; on a line of its own, blanked at the end, for any other.
#include <cstdint>
#include <string>
#include <utility>

#include "door/door_context.h"

namespace mq::door {

class WaitLine {
 public:
  explicit WaitLine(std::string text) : text_(std::move(text)) {}

  void Show(DoorContext& ctx);
  // Blanks the line and puts the cursor back where it was before Show; nothing when not shown.
  void Clear(DoorContext& ctx);

 private:
  std::string text_;
  bool shown_ = false;
  int16_t row_ = 1, col_ = 1;  // the cursor before Show
};

}  // namespace mq::door

#pragma once
// The sysop's screen as the door sees it: the video memory, the writer and the console device.
#include "machine/local_console_device.h"
#include "machine/local_screen_writer.h"
#include "machine/local_video_memory.h"

namespace mq::machine {

struct LocalScreen {
  VideoMemory memory;
  ScreenWriter writer{memory};
  ConsoleDevice console{writer};
  // Whether the sysop's terminal shows the model; off (F9), it shows a blank screen without a
  // cursor. The model is kept either way.
  bool shown = true;

  LocalScreen() = default;
  LocalScreen(const LocalScreen&) = delete;
  LocalScreen& operator=(const LocalScreen&) = delete;
};

}  // namespace mq::machine

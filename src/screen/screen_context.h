#pragma once
// What the screen output routines share: the call record, the one cursor model of both screens,
// the caller's line, the sysop's screen and the door's strings. The door owns all of it.
#include <cstdint>
#include <string>

#include "dropfile/call_record.h"
#include "machine/clock.h"
#include "machine/local_screen.h"
#include "machine/serial_line.h"

namespace mq::screen {

struct CursorModel {
  int16_t CursorRow = 1;  // 1-23
  int16_t CursorCol = 1;  // 1-80
  int16_t LiteralNext = 0;
};

struct ScreenContext {
  dropfile::CallRecord& call;
  CursorModel& cursor;
  machine::SerialLine& line;
  machine::LocalScreen& local;
  machine::Clock& clock;
  const std::string& DoorTitle;
  const std::string& DoorVersion;
  const std::string& InputText;  // the last input's result (NewLines looks at it)
  int16_t& HelpLineShown;
};

}  // namespace mq::screen

#pragma once
// What the drop-file readers and writers work with: the call record, the clock, and the
// configuration lines after line 4 (GTUSER.BBS reads two of them).
#include <string>
#include <vector>

#include "dropfile/call_record.h"
#include "machine/clock.h"

namespace mq::dropfile {

struct DropContext {
  CallRecord& call;
  machine::Clock& clock;
  std::vector<std::string> config_rest;  // configuration lines 5, 6, ... as read
  // call.DropFilePath is what the sysop typed on the door's command line: it wins over BBSDEV_DRP.
  bool path_from_command_line = false;
};

}  // namespace mq::dropfile

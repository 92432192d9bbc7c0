#pragma once
// What reading the drop file found. The readers only report it: the door's start-up tells the
// sysop about anything but a call to play, and ends.
#include <cstdint>
#include <string>
#include <utility>

namespace mq::dropfile {

enum class DropFileStatus {
  kRead,             // the call record is filled from the drop file
  kUnknownFormat,    // the configured name is of no format the door reads
  kMissing,          // the drop file is not there
  kNoCaller,         // PCBOARD.SYS has a blank connect speed: there is no caller to serve
  kShortPcboardSys,  // the PCBOARD.SYS beside USERS.SYS is missing or shorter than a record
};

struct DropFileOutcome {
  // Every outcome but kMissing is its status alone, so a reader may return the status.
  DropFileOutcome(DropFileStatus found = DropFileStatus::kRead) : status(found) {}
  static DropFileOutcome Missing(std::string dos_path, int16_t code) {
    DropFileOutcome outcome(DropFileStatus::kMissing);
    outcome.path = std::move(dos_path);
    outcome.location = code;
    return outcome;
  }

  DropFileStatus status;
  std::string path;      // kMissing: the DOS-style path that is not there
  int16_t location = 0;  // kMissing: the location code of the reader that looked
};

}  // namespace mq::dropfile

#pragma once
// What reading the drop file found. The readers only report it: the door's start-up tells the
// sysop about anything but a call to play, and ends.
#include <cstdint>
#include <string>
#include <utility>

#include "machine/error_table.h"

namespace mq::dropfile {

enum class DropFileStatus {
  kRead,             // the call record is filled from the drop file
  kUnknownFormat,    // the configured name is of no format the door reads
  kMissing,          // the drop file is not there
  kNoCaller,         // PCBOARD.SYS has a blank connect speed: there is no caller to serve
  kShortPcboardSys,  // the PCBOARD.SYS beside USERS.SYS is missing or shorter than a record
};

struct DropFileOutcome {
  // kRead and kNoCaller are their status alone, so a reader may return the status.
  DropFileOutcome(DropFileStatus found = DropFileStatus::kRead) : status(found) {}
  // A status the door's error path reports, with the error's number, location and cause, once the
  // sysop has seen its message.
  static DropFileOutcome Failed(DropFileStatus status, int error_number, int16_t location,
                                std::string cause) {
    DropFileOutcome outcome(status);
    outcome.error_number = error_number;
    outcome.location = location;
    outcome.cause = std::move(cause);
    return outcome;
  }
  // kMissing: error 53 at the reader's code.
  static DropFileOutcome Missing(std::string dos_path, int16_t code) {
    DropFileOutcome outcome = Failed(DropFileStatus::kMissing, machine::err::kFileNotFound, code,
                                     "drop file not found: " + dos_path);
    outcome.path = std::move(dos_path);
    return outcome;
  }

  DropFileStatus status;
  std::string path;      // kMissing: the DOS-style path that is not there
  int error_number = 0;  // every status but kRead and kNoCaller: the failure to report
  int16_t location = 0;
  std::string cause;
};

}  // namespace mq::dropfile

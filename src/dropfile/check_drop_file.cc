/*
 * Turns the file-existence test into an optional outcome, where nullopt tells the reader to go on.
 */
#include "dropfile/check_drop_file.h"

#include <string>

#include "machine/machine_routines.h"

namespace mq::dropfile {

std::optional<DropFileOutcome> CheckDropFile(std::string_view path, int16_t code) {
  if (machine::FileExists(path) != 0) return std::nullopt;
  return DropFileOutcome::Missing(std::string(path), code);
}

}  // namespace mq::dropfile

#pragma once
// Choosing the drop file's reader from its name at start-up, and its writer at exit.
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"

namespace mq::dropfile {

// Runs the reader that the end of call.DropFilePath names and returns what it found; BBSDEV_DRP,
// when set, names a BBSDEV.DRP instead, and call.DropFilePath becomes its path, unless the path
// came from the command line. A name of no known format is kUnknownFormat (error 64 at the
// configuration's location), with no file touched.
[[nodiscard]] DropFileOutcome ReadDropFile(DropContext& ctx);
// Runs the writer of call.DropFileKind; false for a record that no drop file filled.
bool WriteDropFile(DropContext& ctx);

}  // namespace mq::dropfile

#pragma once
// Choosing the drop file's reader from its name at start-up, and its writer at exit.
#include "dropfile/drop_context.h"

namespace mq::dropfile {

// Runs the reader that the end of call.DropFilePath names; BBSDEV_DRP, when set, names a
// BBSDEV.DRP instead, and call.DropFilePath becomes its path. A name of no known format shows the
// configuration error on the sysop's screen and ends the program without touching any file.
void ReadDropFile(DropContext& ctx);
// Runs the writer of call.DropFileKind; false for a record that no drop file filled.
bool WriteDropFile(DropContext& ctx);

}  // namespace mq::dropfile

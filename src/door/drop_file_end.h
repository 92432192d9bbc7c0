#pragma once
// The ends of start-up that the drop file decides: what the sysop sees when the drop file gives no
// call to play, and how the door ends then.
#include "door/door_context.h"
#include "dropfile/drop_file_outcome.h"

namespace mq::door {

// Returns when the drop file was read. Otherwise, with no file written back, the message and
// then the outcome's Failure for the door's error path (QLWORK.ERR, standard error):
//   kUnknownFormat    the configuration error on a cleared local screen, 3 seconds;
//   kMissing          a cleared local screen, a beep, "Error reading System File!!" at row 19,
//                     column 20 in light red, 4 seconds;
//   kShortPcboardSys  a beep, "Error reading PCBOARD.SYS", 4 seconds;
//   kNoCaller         no message and no failure: the end at once.
void EndUnlessRead(DoorContext& ctx, const dropfile::DropFileOutcome& outcome);

}  // namespace mq::door

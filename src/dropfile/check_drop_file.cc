#include "dropfile/check_drop_file.h"

#include <string>

#include "machine/failure.h"
#include "machine/machine_routines.h"

namespace mq::dropfile {

void CheckDropFile(DropContext& ctx, std::string_view path, int16_t code) {
  if (machine::FileExists(path) != 0) return;
  machine::ScreenWriter& writer = ctx.local.writer;
  int top = writer.WindowTop(), bottom = writer.WindowBottom();
  writer.SetWindow(1, 25);
  writer.SetColor(7, 0);
  writer.ClearWindow();
  writer.Beep();
  writer.SetColor(12, 0);
  writer.SetCursor(19, 20);
  writer.Write("Error reading System File!!");
  writer.SetWindow(top, bottom);
  machine::DelaySeconds(ctx.clock, 4);
  throw machine::Failure(machine::err::kFileNotFound, code,
                         "drop file not found: " + std::string(path));
}

}  // namespace mq::dropfile

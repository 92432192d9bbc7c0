#include "door/local_text.h"

#include "screen/big_banner.h"

namespace mq::door {

void ClearLocalScreen(machine::LocalScreen& local) {
  machine::ScreenWriter& writer = local.writer;
  writer.SetWindow(1, 25);
  writer.SetColor(7, 0);
  writer.ClearWindow();
  writer.SetWindow(1, 23);
  writer.SetCursor(1, 1);
}

void LocalWrite(machine::ScreenWriter& writer, std::string_view text, int fore, int back) {
  writer.SetColor(fore, back);
  writer.Write(text);
}

void LocalWriteAt(machine::ScreenWriter& writer, int row, int col, std::string_view text, int fore,
                  int back) {
  writer.SetCursor(row, col);
  LocalWrite(writer, text, fore, back);
}

void ShowErrorBanner(machine::LocalScreen& local) {
  ClearLocalScreen(local);
  local.writer.Beep();
  int16_t attr = 0;
  screen::PackAttr(31, 4, attr);
  screen::BigBanner(local, "ERROR!", "#", 8, 20, attr);
}

}  // namespace mq::door

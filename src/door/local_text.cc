/*
 * Draws on the sysop's screen through its writer alone, so neither the caller's line nor the
 * door's tracked cursor is touched.
 */
#include "door/local_text.h"

#include "screen/big_banner.h"
#include "screen/colours.h"

namespace mq::door {

using enum screen::PcColour;

void ClearLocalScreen(machine::LocalScreen& local) {
  machine::ScreenWriter& writer = local.writer;
  // The window opens to all 25 rows so that the clear reaches the bottom two as well, then narrows
  // to rows 1-23, which keeps ordinary text off those two.
  writer.SetWindow(1, 25);
  writer.SetColor(kLightGray, kBlack);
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
  local.shown = true;  // the sysop sees an error screen whatever the local display setting
  ClearLocalScreen(local);
  local.writer.Beep();
  int16_t attr = 0;
  screen::PackAttr(kBrightWhite + kBlink, kRed, attr);
  screen::BigBanner(local, "ERROR!", "#", 8, 20, attr);
}

}  // namespace mq::door

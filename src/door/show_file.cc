/*
 * Screen files go out byte for byte in pieces, while top-ten bulletins are read whole, split into
 * lines and drawn in fixed colours. ShowFile answers a missing file with a message; a read that
 * fails after that test raises a Failure inside AtLocation, as an unreadable or short bulletin
 * does in TopTenPrompt. LeagueTopTenPrompt turns the same troubles into a quiet return. The paths
 * meet at PressEnter, which ShowFile reaches only when AfterShow is 1.
 */
#include "door/show_file.h"

#include <array>
#include <optional>

#include "door/carrier_watch.h"
#include "door/input_field.h"
#include "door/output.h"
#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/locations.h"
#include "machine/machine_routines.h"
#include "machine/text.h"
#include "screen/colours.h"

namespace mq::door {
namespace {

using enum screen::PcColour;

// The foreground colours of the bulletin's 14 lines.
constexpr std::array<int16_t, 14> kBulletinColours{
    kBrightWhite, kLightGreen, kYellow,    kLightRed,  kLightCyan, kLightCyan, kLightCyan,
    kLightCyan,   kLightCyan,  kLightCyan, kLightCyan, kLightCyan, kLightCyan, kYellow};

std::string ReadShownFile(const std::string& name) {
  std::optional<std::string> bytes = machine::ReadFileBytes(machine::ResolveDosPath(name));
  // Only an absent result throws; an empty string is returned as it is, and SendPieces then sends
  // nothing.
  if (!bytes) throw machine::Failure(machine::err::kFileNotFound, 0, name + " not found");
  return *bytes;
}

void SendPieces(DoorContext& ctx, const std::string& bytes) {
  // The step is a whole piece and substr shortens the last one: 600 bytes go out as 256, 256 and
  // 88.
  for (size_t at = 0; at < bytes.size(); at += kShowFilePiece) {
    // Keys typed meanwhile do not stop the file; the caller's wait in the line's buffer.
    ctx.platform.keyboard.ReadKey();
    std::string_view piece = std::string_view(bytes).substr(at, kShowFilePiece);
    ctx.platform.local.console.Write(piece);  // kept in the screen model even while F9 hides it
    if (ctx.call.RemoteCall()) SendRaw(ctx, piece);
  }
}

// The bulletin's first 14 lines, each in its colour.
void DisplayBulletin(DoorContext& ctx, const std::vector<std::string>& lines) {
  // The loop runs over the colours, not the lines: extra lines are ignored, and fewer than 14
  // would be read past the end, so both callers check the count first.
  for (size_t i = 0; i < kBulletinColours.size(); ++i) {
    Display(ctx, lines[i], kBulletinColours[i], {.NewLine = 1});
  }
}

void ShowBulletin(DoorContext& ctx) {
  std::string bytes = ReadShownFile(ctx.BulletinName);
  std::vector<std::string> lines = machine::SplitTextLines(bytes);
  if (lines.size() < kBulletinColours.size()) {
    throw machine::Failure(machine::err::kInputPastEnd, 0, "the bulletin has fewer than 14 lines");
  }
  DisplayBulletin(ctx, lines);
}

}  // namespace

void ShowFile(DoorContext& ctx, std::string FileName, int16_t AfterShow, int16_t NoStop) {
  (void)NoStop;  // files are always shown whole
  FileName = machine::Trim(FileName);
  if (machine::FileExists(FileName) == 0) {
    NewLines(ctx, 1);
    Display(ctx, "File not found!", kLightRed, {.Bell = 1, .NewLine = 1, .Center = 1});
    machine::DelaySeconds(ctx.platform.clock, 2);
    return;
  }
  std::string bytes =
      machine::AtLocation(machine::location::kShowFile, [&] { return ReadShownFile(FileName); });
  machine::ScreenWriter& writer = ctx.platform.local.writer;
  // The file may use all 25 rows; the window goes back to rows 1 to 23 before PressEnter draws its
  // prompt.
  writer.SetWindow(1, 25);
  SendPieces(ctx, bytes);
  writer.SetWindow(1, 23);
  if (AfterShow == 1) PressEnter(ctx);
}

void PressEnter(DoorContext& ctx) {
  screen::CursorModel& cursor = ctx.cursor;
  if (cursor.CursorRow == 23) NewLines(ctx, 1);
  bool ansi = ctx.call.AnsiTerminal == -1;
  // Read after the possible new line above, so the position put back at the end is the one that
  // follows it, not the one on entry.
  int16_t row = cursor.CursorRow, col = cursor.CursorCol;
  if (ansi) {
    ClrEol(ctx, 23, 1, kBlack);
    Display(ctx, " Press (%}ENTER}) to Continue ", kLightRed,
            {.Row = 23, .Col = 1, .Center = 1, .Markup = 1});
  } else {
    if (cursor.CursorRow < 23) NewLines(ctx, 1);
    Display(ctx, std::string(27, ' ') + " Press (ENTER) to Continue ", kBrightWhite);
  }
  ctx.SuppressNewLine = 1;
  InputField(ctx, {.MaxLen = 80, .PromptFore = kLightCyan});
  if (ansi) {
    ClrEol(ctx, 23, 1, kBlack);
    cursor.CursorRow = row;
    cursor.CursorCol = col;
  }
}

void TopTenPrompt(DoorContext& ctx, std::string_view Ask) {
  (void)Ask;  // the bulletin is always shown without asking first
  ClearScreen(ctx, kBlack);
  // A missing data file leaves BulletinName as the top-ten update left it.
  bool damaged = ctx.read_bulletin_name &&
                 machine::AtLocation(machine::location::kTopTenFiles,
                                     [&] { return ctx.read_bulletin_name(ctx.BulletinName); });
  // With no read_bulletin_name set, the && leaves this false and the name already in BulletinName
  // is used.
  if (damaged) {
    NewLines(ctx, 2);
    Display(ctx, "Sorry, couldn't find the Top Ten List!", kLightRed,
            {.Bell = 1, .NewLine = 1, .Center = 1});
    PressEnter(ctx);
    return;
  }
  ClearScreen(ctx, kBlack);
  machine::AtLocation(machine::location::kShowFile, [&] { ShowBulletin(ctx); });
  PressEnter(ctx);
}

void LeagueTopTenPrompt(DoorContext& ctx, const std::string& BulletinPath) {
  std::optional<std::string> bytes;
  try {
    bytes = machine::ReadFileBytes(machine::ResolveDosPath(BulletinPath));
  } catch (const machine::Failure&) {
    return;
  }
  // A read that gave nothing becomes an empty text and is turned away by the same count test as a
  // short bulletin, before the screen is cleared.
  std::vector<std::string> lines = machine::SplitTextLines(bytes.value_or(""));
  if (lines.size() < kBulletinColours.size()) return;
  ClearScreen(ctx, kBlack);
  DisplayBulletin(ctx, lines);
  PressEnter(ctx);
}

}  // namespace mq::door

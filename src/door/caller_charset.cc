/*
 * Settles whether the caller's line speaks CP437 or UTF-8. ChooseCallerCharset runs first,
 * combining the environment setting with the drop file's, and either fixes the line's character
 * set or marks the call for a probe. ProbeCallerCharset then prints a test character between two
 * cursor requests, parses the replies with ReportedColumns and switches the line to UTF-8 only if
 * ProbeShowsUtf8 finds a movement of one column.
 */
#include "door/caller_charset.h"

#include <array>
#include <string>
#include <utility>

#include "door/output.h"
#include "machine/failure.h"
#include "machine/locations.h"
#include "machine/machine_routines.h"
#include "machine/text.h"

namespace mq::door {
namespace {

constexpr std::array<std::pair<std::string_view, CharsetSetting>, 5> kSettings = {{
    {"", CharsetSetting::kCp437},
    {"CP437", CharsetSetting::kCp437},
    {"UTF8", CharsetSetting::kUtf8},
    {"UTF-8", CharsetSetting::kUtf8},
    {"AUTO", CharsetSetting::kAuto},
}};

// U+2500, a light horizontal line: one column in UTF-8, the three bytes of ─ elsewhere.
constexpr std::string_view kProbeCharacter = "\xE2\x94\x80";
constexpr int kProbeBytes = 3;
constexpr int kProbeStepMs = 100;
constexpr int kProbeSteps = 20;  // 2 seconds for the answers

// At most five digits pass, so the std::stoi in ReportedColumns gets no empty text and cannot
// overflow.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() < 6 &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string CursorRequest() {
  return std::string(kEscChar) + "[6n";
}

// Collects the terminal's answers until both reports are in or the time is up.
std::string ProbeAnswers(DoorContext& ctx) {
  std::string answers;
  for (int step = 0; step < kProbeSteps; ++step) {
    while (ctx.line.SerialCharReady()) answers += static_cast<char>(ctx.line.SerialReadChar());
    // All the bytes so far are parsed again at each step, so a report that arrives in pieces
    // counts once its last byte is in.
    if (ReportedColumns(answers).size() >= 2) break;
    ctx.platform.clock.Sleep(kProbeStepMs);
  }
  return answers;
}

}  // namespace

CharsetSetting CharsetSettingOf(std::string_view value) {
  std::string name = machine::UpperCase(machine::Trim(value));
  for (const auto& [text, setting] : kSettings) {
    if (name == text) return setting;
  }
  throw machine::Failure(
      machine::err::kIllegalFunctionCall, machine::location::kStartup,
      "QLWORK_CHARSET is \"" + std::string(value) + "\": give cp437, utf8 or auto");
}

void ChooseCallerCharset(DoorContext& ctx) {
  CharsetSetting setting = CharsetSettingOf(machine::EnvValue("QLWORK_CHARSET"));
  // The drop file's choice wins, but the environment value has already been checked, so a bad one
  // throws even when the drop file names a character set.
  if (ctx.call.CallerCharset == dropfile::NamedCharset::kCp437) setting = CharsetSetting::kCp437;
  if (ctx.call.CallerCharset == dropfile::NamedCharset::kUtf8) setting = CharsetSetting::kUtf8;
  // "auto" starts as CP437, which remains in force if the probe brings no clear answer.
  ctx.line.SetCharset(setting == CharsetSetting::kUtf8 ? machine::LineCharset::kUtf8
                                                       : machine::LineCharset::kCp437);
  ctx.probe_charset = setting == CharsetSetting::kAuto;
}

void ProbeCallerCharset(DoorContext& ctx) {
  // Old input could hold an earlier cursor report, which would be taken for one of the two
  // answers.
  ctx.line.SerialPurgeInput();
  // Starting at column 1, a UTF-8 terminal reports columns 1 and 2, and one that shows each byte
  // reports 1 and 4.
  SendRaw(ctx, "\r" + CursorRequest() + std::string(kProbeCharacter) + CursorRequest());
  std::vector<int> columns = ReportedColumns(ProbeAnswers(ctx));
  std::optional<bool> utf8 = ProbeShowsUtf8(columns);
  // Blanks as many columns as the character took; without two answers it assumes the wider case of
  // three.
  int shown = utf8 && *utf8 ? 1 : kProbeBytes;
  SendRaw(ctx, "\r" + std::string(static_cast<size_t>(shown), ' ') + "\r");
  // Replies that come in after the wait must not be read as the caller's keys.
  ctx.line.SerialPurgeInput();
  if (utf8 && *utf8) ctx.line.SetCharset(machine::LineCharset::kUtf8);
}

std::vector<int> ReportedColumns(std::string_view bytes) {
  std::vector<int> columns;
  std::string request_start = std::string(kEscChar) + "[";
  for (size_t at = bytes.find(request_start); at != std::string_view::npos;
       at = bytes.find(request_start, at + 1)) {
    // For ESC[24;2R the row text is "24" and the column text "2". An incomplete or malformed
    // report is skipped and the search goes on from the next byte.
    size_t semicolon = bytes.find(';', at);
    size_t end = bytes.find('R', at);
    if (semicolon == std::string_view::npos || end == std::string_view::npos || semicolon > end)
      continue;
    std::string_view row = bytes.substr(at + 2, semicolon - at - 2);
    std::string_view column = bytes.substr(semicolon + 1, end - semicolon - 1);
    if (AllDigits(row) && AllDigits(column)) columns.push_back(std::stoi(std::string(column)));
  }
  return columns;
}

std::optional<bool> ProbeShowsUtf8(const std::vector<int>& columns) {
  if (columns.size() < 2) return std::nullopt;
  // The difference is compared, not the columns themselves, so the result does not depend on where
  // the cursor stood.
  return columns[1] - columns[0] == 1;
}

}  // namespace mq::door

// Lines a board writes past the ones the door knows (Synchronet's TRIBBS.SYS has a 19th, the
// alias) go back as read, blanks and all, after the door's own lines; an optional last line of
// the door's is then written even when empty, so that every line keeps its place.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dropfile/callinfo_bbs.h"
#include "dropfile/door_sys.h"
#include "dropfile/dorinfo_def.h"
#include "dropfile/drop_test_lines.h"
#include "dropfile/sfdoors_dat.h"
#include "dropfile/tribbs_sys.h"
#include "dropfile/userinfo_dat.h"
#include "machine/dos_files.h"
#include "support/scratch_dir.h"

namespace mq::dropfile {
namespace {

using testing::kNow;

struct Format {
  const char* sample;  // the sample file of sample/dropfiles
  size_t known;        // the lines the door knows
  int optional_line;   // the last line, written only when not empty; 0 for none
  void (*parse)(std::string_view, const machine::DateTime&, CallRecord&);
  std::string (*format)(const CallRecord&);
};

const Format kFormats[] = {
    {"DOOR.SYS", kDoorSysLines, 33, ParseDoorSys, FormatDoorSys},
    {"CALLINFO.BBS", kCallinfoBbsLines, 0, ParseCallinfoBbs, FormatCallinfoBbs},
    {"SFDOORS.DAT", kSfdoorsDatLines, 33, ParseSfdoorsDat, FormatSfdoorsDat},
    {"TRIBBS.SYS", kTribbsSysLines, 0, ParseTribbsSys, FormatTribbsSys},
    {"DORINFO1.DEF", kDorinfoDefLines, 13, ParseDorinfoDef, FormatDorinfoDef},
    {"USERINFO.DAT", kUserinfoDatLines, 0, ParseUserinfoDat, FormatUserinfoDat},
};

const std::vector<std::string> kPast = {"Pat Call ", "", "  MORE"};

// The sample with every known line there, the optional one holding `optional`.
std::vector<std::string> KnownLines(const Format& f, const std::string& optional) {
  std::string path = std::string(MQ_SOURCE_DIR) + "/sample/dropfiles/" + f.sample;
  std::vector<std::string> lines = machine::SplitTextLines(mq::testing::ReadFile(path).value());
  lines.resize(f.known, "");
  if (f.optional_line != 0) lines[static_cast<size_t>(f.optional_line - 1)] = optional;
  return lines;
}

std::string Rewritten(const Format& f, const std::vector<std::string>& lines) {
  CallRecord call;
  f.parse(testing::Crlf(lines), kNow, call);
  call.TimeLeft = call.TimeLeftAtEntry;
  return f.format(call);
}

std::vector<std::string> Plus(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST(TextExtraLinesTest, LinesPastTheKnownOnesGoBackAsRead) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.sample);
    std::vector<std::string> known = KnownLines(f, "LAST");
    EXPECT_EQ(Rewritten(f, Plus(known, kPast)), Rewritten(f, known) + testing::Crlf(kPast));
  }
}

TEST(TextExtraLinesTest, AnEmptyOptionalLineKeepsItsPlaceBeforeThem) {
  for (const Format& f : kFormats) {
    if (f.optional_line == 0) continue;
    SCOPED_TRACE(f.sample);
    std::vector<std::string> known = KnownLines(f, "");
    std::vector<std::string> written = machine::SplitTextLines(Rewritten(f, Plus(known, kPast)));
    ASSERT_EQ(written.size(), f.known + kPast.size());
    EXPECT_EQ(written[static_cast<size_t>(f.optional_line - 1)], "");
    EXPECT_EQ(std::vector<std::string>(written.begin() + static_cast<long>(f.known), written.end()),
              kPast);
  }
}

}  // namespace
}  // namespace mq::dropfile

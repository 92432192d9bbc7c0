// Numbers in the text drop files. One the door does not use is only carried back to the board,
// so it goes back as read, whatever it holds (Synchronet writes 4294967295 for "unlimited"); one
// the door uses and that does not fit its field is refused, naming the file's line.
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
#include "machine/failure.h"
#include "support/scratch_dir.h"

namespace mq::dropfile {
namespace {

using testing::kNow;

struct Format {
  const char* name;    // as the error names the format
  const char* sample;  // the sample file of sample/dropfiles
  int16_t location;
  void (*parse)(std::string_view, const machine::DateTime&, CallRecord&);
  std::string (*format)(const CallRecord&);
  std::vector<int> unused;  // lines of numbers only carried back
  std::vector<int> used;    // lines of numbers the door uses
};

const Format kFormats[] = {
    {"DOOR.SYS",
     "DOOR.SYS",
     30,
     ParseDoorSys,
     FormatDoorSys,
     {3, 21, 26, 30, 31, 41, 42, 46, 47, 48, 49, 51, 52},
     {4, 15, 16, 19, 28, 29}},
    {"CALLINFO.BBS",
     "CALLINFO.BBS",
     20,
     ParseCallinfoBbs,
     FormatCallinfoBbs,
     {8, 13, 14, 15, 16, 23},
     {4, 5, 9, 22, 25, 26, 35}},
    {"SFDOORS.DAT",
     "SFDOORS.DAT",
     120,
     ParseSfdoorsDat,
     FormatSfdoorsDat,
     {1, 8, 14, 16, 25, 26, 27, 28, 29, 30},
     {6, 7, 11, 12, 13, 15, 24}},
    {"TRIBBS.SYS", "TRIBBS.SYS", 73, ParseTribbsSys, FormatTribbsSys, {1}, {4, 7, 11, 12}},
    {"DORINFOx.DEF", "DORINFO1.DEF", 40, ParseDorinfoDef, FormatDorinfoDef, {}, {11, 12}},
    {"USERINFO.DAT",
     "USERINFO.DAT",
     75,
     ParseUserinfoDat,
     FormatUserinfoDat,
     {10, 11, 13, 17, 18},
     {8}},
};

constexpr char kUnlimited[] = "4294967295";

std::vector<std::string> SampleLines(const std::string& name) {
  std::string path = std::string(MQ_SOURCE_DIR) + "/sample/dropfiles/" + name;
  return machine::SplitTextLines(mq::testing::ReadFile(path).value());
}

TEST(TextNumbersTest, NumbersTheDoorDoesNotUseGoBackAsRead) {
  for (const Format& f : kFormats) {
    for (int line : f.unused) {
      SCOPED_TRACE(std::string(f.name) + " line " + std::to_string(line));
      for (const char* text : {kUnlimited, "007", "x"}) {
        CallRecord call;
        f.parse(testing::Crlf(testing::With(SampleLines(f.sample), {{line, text}})), kNow, call);
        std::vector<std::string> written = machine::SplitTextLines(f.format(call));
        ASSERT_GE(written.size(), static_cast<size_t>(line));
        EXPECT_EQ(written[static_cast<size_t>(line - 1)], text);
      }
    }
  }
}

TEST(TextNumbersTest, ANumberTheDoorUsesThatDoesNotFitIsRefusedNamingItsLine) {
  for (const Format& f : kFormats) {
    for (int line : f.used) {
      SCOPED_TRACE(std::string(f.name) + " line " + std::to_string(line));
      CallRecord call;
      try {
        f.parse(testing::Crlf(testing::With(SampleLines(f.sample), {{line, kUnlimited}})), kNow,
                call);
        ADD_FAILURE() << "no failure";
      } catch (const machine::Failure& failure) {
        EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
        EXPECT_EQ(failure.location(), f.location);
        EXPECT_EQ(failure.what(), std::string(f.name) + " line " + std::to_string(line) + ": \"" +
                                      kUnlimited + "\" is too large for its field");
      }
    }
  }
}

}  // namespace
}  // namespace mq::dropfile

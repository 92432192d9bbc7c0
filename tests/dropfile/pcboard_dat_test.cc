/*
 * Checks how the door locates PCBOARD.DAT and what it takes from it. PcbDatPathFor picks a path
 * from the call record and the PCBDAT value, and ParsePcboardDat puts two of the file's lines into
 * the same record. PcboardDatText supplies numbered lines, so a case can shorten the file or
 * change one line.
 */
#include "dropfile/pcboard_dat.h"

#include <gtest/gtest.h>

#include "dropfile/pcboard_fixtures.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using namespace fixtures;

// A PCBDAT value wins for both drop file kinds. When it is empty, the name is put in the drop
// file's directory, or stands alone if the path has none.
TEST(PcboardDatTest, FoundThroughPcbdatOrBesideTheDropFile) {
  struct Case {
    int16_t kind;
    std::string drop_file, pcbdat, expected;
  } cases[] = {
      {kPcboardSys, "C:\\PCB\\PCBOARD.SYS", "", "C:\\PCB\\PCBOARD.DAT"},
      {kPcboardSys, "PCBOARD.SYS", "", "PCBOARD.DAT"},
      {kUsersSys, "C:\\PCB\\USERS.SYS", "", "C:\\PCB\\PCBOARD.DAT"},
      {kUsersSys, "USERS.SYS", "", "PCBOARD.DAT"},
      {kPcboardSys, "C:\\PCB\\PCBOARD.SYS", "D:\\MAIN\\PCB.DAT", "D:\\MAIN\\PCB.DAT"},
      {kUsersSys, "C:\\PCB\\USERS.SYS", "D:\\MAIN\\PCB.DAT", "D:\\MAIN\\PCB.DAT"},
  };
  for (const Case& c : cases) {
    CallRecord call;
    call.DropFileKind = c.kind;
    call.DropFilePath = c.drop_file;
    EXPECT_EQ(PcbDatPathFor(call, c.pcbdat), c.expected) << c.drop_file << " " << c.pcbdat;
  }
}

// The blanks around the path survive the parse. The second text ends its lines with a bare LF: 28
// empty lines, USERS and 90 more make the required 119.
TEST(PcboardDatTest, Line29IsTheUserFileAsWritten) {
  CallRecord call;
  ParsePcboardDat(PcboardDatText(" C:\\PCB\\MAIN\\USERS "), call);
  EXPECT_EQ(call.UsersFilePath, " C:\\PCB\\MAIN\\USERS ");
  ParsePcboardDat(
      "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nUSERS\n" + std::string(90, '\n'),
      call);
  EXPECT_EQ(call.UsersFilePath, "USERS");
}

TEST(PcboardDatTest, Line78MakesABlankSysopFlagExitToDos) {
  struct Case {
    std::string flag, line78, expected;
  } cases[] = {
      {"", "-1", "X"}, {" ", "-1", "X"}, {"N", "-1", "N"}, {"", "0", ""},
      {" ", "0", " "}, {"", " -1", "X"}, {"", "-1 ", "X"}, {"", "1", ""},
  };
  for (const Case& c : cases) {
    CallRecord call;
    call.SysopNextFlag = c.flag;
    ParsePcboardDat(PcboardDatText("USERS", c.line78), call);
    EXPECT_EQ(call.SysopNextFlag, c.expected) << "'" << c.flag << "' " << c.line78;
  }
}

TEST(PcboardDatTest, FewerThan119LinesIsInputPastEnd) {
  // With 29 or 118 lines the user file line is present, yet both call fields must stay empty: the
  // count is checked before anything is stored.
  for (int count : {0, 28, 29, 118}) {
    CallRecord call;
    try {
      ParsePcboardDat(PcboardDatText("USERS", "-1", count), call);
      ADD_FAILURE() << count;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd);
      EXPECT_STREQ(
          failure.what(),
          ("PCBOARD.DAT has " + std::to_string(count) + " lines, the door needs 119").c_str());
    }
    EXPECT_EQ(call.UsersFilePath, "");
    EXPECT_EQ(call.SysopNextFlag, "");
  }
  CallRecord call;
  ParsePcboardDat(PcboardDatText("USERS", "0", 119), call);
  ParsePcboardDat(PcboardDatText("USERS", "0", 200), call);
  // The last line need not end with CR LF.
  std::string text = PcboardDatText("USERS", "0", 119);
  ParsePcboardDat(text.substr(0, text.size() - 2), call);
}

}  // namespace
}  // namespace mq::dropfile

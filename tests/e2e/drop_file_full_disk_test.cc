// A call whose drop file sits on a disk that is full: the write-back may fail, but never cut the
// board's file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/call_steps.h"
#include "support/board_fixtures.h"
#include "support/game_dir.h"
#include "support/small_file_system.h"

namespace mq::testing {
namespace {

// Synchronet's DOOR.SYS, its comment line lengthened so that the file fills one block of 4096
// bytes exactly. Its lines end in LF: the door's CR LF makes the written-back text longer.
std::string DoorSysOfOneWholeBlock() {
  std::string bytes = BoardFileBytes("synchronet-3.22a/MQD52/DOOR.SYS");
  const std::string comment = "test caller";
  size_t at = bytes.find("\n" + comment + "\n");
  bytes.insert(at + 1 + comment.size(), std::string(4096 - bytes.size(), '.'));
  return bytes;
}

// The board keeps the drop file under two names (hard links) on a disk with no block left: the
// new text cannot be written, the call ends with error 61, and the board's file keeps every byte.
TEST(DropFileFullDiskTest, AHardLinkedDropFileThatCannotGrowStaysWholeAndTheCallEndsWith61) {
  GameDir dir;
  ScratchDir node;
  std::filesystem::create_directory(node / "disk");
  SmallFileSystem disk(node / "disk", 64);
  if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
  const std::string board_wrote = DoorSysOfOneWholeBlock();
  ASSERT_EQ(board_wrote.size(), 4096u);
  const std::string door_sys = node / "disk/DOOR.SYS", boards_name = node / "disk/NODE1.SYS";
  WriteFile(door_sys, board_wrote);
  ASSERT_EQ(link(door_sys.c_str(), boards_name.c_str()), 0);
  ASSERT_TRUE(disk.Fill());
  dir.Write("MARBLEQ.CFG", ConfigFor("N:\\DOOR.SYS"));
  CallerOptions options = dir.Door();
  options.env.push_back({"QLWORK_DRIVE_N", node / "disk"});
  PtyCaller caller(options);
  QuitAtTheFirstQuestion(caller);

  std::vector<std::string> log = dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(0, 53), "Quillwork: ERROR #  61  in Line 30  ON 12-21-2026 AT ");
  EXPECT_EQ(log[1], "  cannot write " + door_sys + ": No space left on device");
  for (const std::string& name : {door_sys, boards_name}) {
    std::string now = ReadFile(name).value_or("");
    EXPECT_TRUE(now == board_wrote) << name << " has " << now.size() << " bytes";
  }
}

}  // namespace
}  // namespace mq::testing

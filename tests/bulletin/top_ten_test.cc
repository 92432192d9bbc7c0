/*
 * Runs whole top ten calls against real files in a scratch directory and compares the bytes they
 * leave. An update reads the data file, enters the score and writes the data file and both
 * bulletins, while a lock file keeps nodes apart. Further tests cover keeping the list without a
 * score, reading the bulletin name for the prompt, damaged files and missing rights. The last
 * group uses child processes to kill an update midway, to update from several nodes at once and to
 * make the prompt wait for the lock.
 */
#include "bulletin/top_ten.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "machine/dos_files.h"
#include "machine/failure.h"
#include "support/error_number.h"
#include "support/lock_probe.h"
#include "support/scratch_dir.h"

namespace mq::bulletin {
namespace {

using testing::CurrentDir;
using testing::ErrorNumberOf;
using testing::KillMidway;
using testing::ReadFile;
using testing::RunUnprivileged;
using testing::ScratchDir;
using testing::WriteFile;

// The first text appears in the bulletin titles, the second is the base of the file names.
const TopTenDoor kDoor{"Marble Quiz", "MARBLEQ"};
const machine::DateTime kNow{2026, 12, 21, 9, 5, 0, 0};

// The default row is what an update writes. Tests pass "0,NO NAME\r\n" for the form of a newly
// created file, which tells whether a file was rewritten since.
std::string NoNameRows(int count, const std::string& row = " 0 ,NO NAME\r\n") {
  std::string rows;
  for (int i = 0; i < count; ++i) rows += row;
  return rows;
}

// Gives each test its own directory as the current one, so the tests can use bare file names. The
// order of the members matters: here_ needs the path of dir_, and wait_ needs clock_.
class TopTenFilesTest : public ::testing::Test {
 protected:
  // Other users must be able to enter the directory, because one test runs the door without root's
  // rights.
  void SetUp() override { chmod(dir_.path().c_str(), 0755); }

  // One update in the game directory; returns BulletinName as the door would keep it.
  std::string Update(int32_t score, const std::string& user) {
    // A marker value, so that a call which sets no name is noticed.
    std::string bulletin_name = "unchanged";
    TopTenUpdate(score, user, kDoor, kNow, bulletin_name, wait_);
    return bulletin_name;
  }

  ScratchDir dir_;
  CurrentDir here_{dir_.path()};
  // Nodes updating at once wait for each other on the real clock.
  machine::SystemClock clock_;
  const machine::LockWait wait_{clock_, {}};
};

TEST_F(TopTenFilesTest, FirstCallEverCreatesTheListWithTheCaller) {
  EXPECT_EQ(Update(70, "JOHN SMITH"), "MARBLEQ.BLT");
  EXPECT_EQ(ReadFile("MARBLEQ.BUL"), "MARBLEQ.BLT\r\n 70 ,John Smith\r\n" + NoNameRows(9));
  EXPECT_TRUE(std::filesystem::exists("MARBLEQ.BLT"));
  EXPECT_TRUE(std::filesystem::exists("MARBLEQG.BLT"));
  // The lock file stays behind after the update; its presence does not mean that the lock is held.
  EXPECT_TRUE(std::filesystem::exists("MARBLEQ.LCK"));
}

TEST_F(TopTenFilesTest, WritesTheThreeFilesByteForByte) {
  // The empty rows start in the form of a new file and come back as " 0 ,NO NAME", since an update
  // rewrites the whole list.
  WriteFile("MARBLEQ.BUL", "MARBLEQ.BLT\r\n 85 ,John Smith\r\n 70 ,Mary O'Neil-Jones\r\n" +
                               NoNameRows(8, "0,NO NAME\r\n"));
  Update(90, "JOHN Q PUBLIC");
  EXPECT_EQ(ReadFile("MARBLEQ.BUL"),
            "MARBLEQ.BLT\r\n 90 ,John Q Public\r\n 85 ,John Smith\r\n 70 ,Mary O'Neil-Jones\r\n" +
                NoNameRows(7));
  // Title and date are centred on 80 columns: the title has 26 characters, and (80 - 26) / 2 gives
  // 27 blanks. The 35 characters of the date line get 22.
  EXPECT_EQ(ReadFile("MARBLEQ.BLT"),
            "                           Marble Quiz Top Ten Scores\r\n"
            "                      Last updated on 12-21-2026 at 09:05\r\n"
            "===============================================================================\r\n"
            "           1. John Q Public                                     90\r\n"
            "           2. John Smith                                        85\r\n"
            "           3. Mary O'Neil-Jones                                 70\r\n"
            "           4. NO NAME                                            0\r\n"
            "           5. NO NAME                                            0\r\n"
            "           6. NO NAME                                            0\r\n"
            "           7. NO NAME                                            0\r\n"
            "           8. NO NAME                                            0\r\n"
            "           9. NO NAME                                            0\r\n"
            "          10. NO NAME                                            0\r\n"
            "===============================================================================\r\n");
  const std::string rule = "\x1b[1;33;40m" + std::string(79, '\xCD') + "\r\n";
  // Row 1 has its own colour, 31 against 36 for the others. The second cursor move is 45 minus the
  // name's length, 32 for the 13 letters of John Q Public and 38 for NO NAME, and the score fills
  // ten columns. Row 10 starts one column further left because its number has one more digit.
  EXPECT_EQ(ReadFile("MARBLEQG.BLT"),
            "\x1b[1;37;40m\x1b[27CMarble Quiz Top Ten Scores\r\n"
            "\x1b[1;32;40m\x1b[22CLast updated on 12-21-2026 at 09:05\r\n" +
                rule +
                "\x1b[1;31;40m\x1b[11C 1. John Q Public\x1b[1;31;40m\x1b[32C        90\r\n"
                "\x1b[1;36;40m\x1b[11C 2. John Smith\x1b[1;36;40m\x1b[35C        85\r\n"
                "\x1b[1;36;40m\x1b[11C 3. Mary O'Neil-Jones\x1b[1;36;40m\x1b[28C        70\r\n"
                "\x1b[1;36;40m\x1b[11C 4. NO NAME\x1b[1;36;40m\x1b[38C         0\r\n"
                "\x1b[1;36;40m\x1b[11C 5. NO NAME\x1b[1;36;40m\x1b[38C         0\r\n"
                "\x1b[1;36;40m\x1b[11C 6. NO NAME\x1b[1;36;40m\x1b[38C         0\r\n"
                "\x1b[1;36;40m\x1b[11C 7. NO NAME\x1b[1;36;40m\x1b[38C         0\r\n"
                "\x1b[1;36;40m\x1b[11C 8. NO NAME\x1b[1;36;40m\x1b[38C         0\r\n"
                "\x1b[1;36;40m\x1b[11C 9. NO NAME\x1b[1;36;40m\x1b[38C         0\r\n"
                "\x1b[1;36;40m\x1b[10C 10. NO NAME\x1b[1;36;40m\x1b[38C         0\r\n" +
                rule);
}

// A call that enters no score leaves the list alone and makes only what showing it needs.
TEST_F(TopTenFilesTest, KeepingTheListMakesOnlyWhatIsMissing) {
  // The scores stand in ascending order and the empty rows in the form of a new file, so sorting
  // or rewriting the list would change its bytes.
  const std::string list =
      "BLT5.TXT\r\n 40 ,Tom Stone\r\n 90 ,Ada Pebble\r\n" + NoNameRows(8, "0,NO NAME\r\n");
  struct Row {
    std::vector<std::string> present;  // of "BUL", "BLT", "GBLT"
    std::vector<std::string> made;
  } rows[] = {
      {{"BUL", "BLT", "GBLT"}, {}},
      {{"BUL", "GBLT"}, {"BLT"}},
      {{"BUL"}, {"BLT", "GBLT"}},
  };
  for (const Row& row : rows) {
    // The names come from the first line of the list, not from the game name: BLT5.TXT and, with
    // the G, BLT5G.TXT.
    std::map<std::string, std::string> files = {
        {"BUL", "MARBLEQ.BUL"}, {"BLT", "BLT5.TXT"}, {"GBLT", "BLT5G.TXT"}};
    // Clears what the previous row left; removing a file that does not exist is no error here.
    for (const auto& [key, name] : files) std::filesystem::remove(name);
    for (const std::string& key : row.present) {
      // The "old" text marks a bulletin that was already there and must not be written again.
      WriteFile(files[key], key == "BUL" ? list : "old " + key);
    }
    std::string bulletin_name = "unchanged";
    TopTenKeep(kDoor, kNow, bulletin_name, wait_);
    EXPECT_EQ(bulletin_name, "BLT5.TXT");
    EXPECT_EQ(ReadFile("MARBLEQ.BUL"), list);
    for (const std::string& key : row.present) {
      if (key != "BUL") {
        EXPECT_EQ(ReadFile(files[key]), "old " + key);
      }
    }
    for (const std::string& key : row.made) {
      // From the rows as they stand, unsorted.
      std::string made = ReadFile(files[key]).value_or("");
      // If the file was not made, both searches return npos, and npos is not less than npos, so
      // the check fails then too.
      EXPECT_LT(made.find("1. Tom Stone"), made.find("2. Ada Pebble")) << key;
      EXPECT_NE(made.find("12-21-2026 at 09:05"), std::string::npos) << key;
    }
  }
}

TEST_F(TopTenFilesTest, KeepingAMissingOrDamagedListCreatesItAsTheFirstUpdateDoes) {
  // The empty text stands for no data file at all. "BLT\r\n" has 5 bytes, too short for a list.
  for (const char* before : {"", "BLT\r\n"}) {
    if (*before != 0) WriteFile("MARBLEQ.BUL", before);
    std::string bulletin_name;
    TopTenKeep(kDoor, kNow, bulletin_name, wait_);
    EXPECT_EQ(bulletin_name, "MARBLEQ.BLT");
    // Rows without blanks show that the new list was left as created and no score was entered.
    EXPECT_EQ(ReadFile("MARBLEQ.BUL"), "MARBLEQ.BLT\r\n" + NoNameRows(10, "0,NO NAME\r\n"));
    EXPECT_TRUE(std::filesystem::exists("MARBLEQ.BLT"));
    EXPECT_TRUE(std::filesystem::exists("MARBLEQG.BLT"));
    // The second round must start without the files of the first.
    for (const char* name : {"MARBLEQ.BUL", "MARBLEQ.BLT", "MARBLEQG.BLT"}) {
      std::filesystem::remove(name);
    }
  }
}

TEST_F(TopTenFilesTest, DataFileShorterThanTenBytesIsDeletedAndCreatedAnew) {
  // Seven letters and the line end make 9 bytes, one below the limit.
  WriteFile("MARBLEQ.BUL", "MARBLEQ\r\n");
  Update(70, "JOHN SMITH");
  EXPECT_EQ(ReadFile("MARBLEQ.BUL"), "MARBLEQ.BLT\r\n 70 ,John Smith\r\n" + NoNameRows(9));
}

TEST_F(TopTenFilesTest, DataFileWithTooFewLinesIsAFailureAndIsKept) {
  // Long enough to pass the length check, but with one row instead of ten. Such a file may hold
  // real scores, so it raises a failure and is kept, and no bulletin is made from it.
  const std::string short_list = "MARBLEQ.BLT\r\n 85 ,John Smith\r\n";
  WriteFile("MARBLEQ.BUL", short_list);
  EXPECT_EQ(ErrorNumberOf([&] { Update(70, "JOHN SMITH"); }), machine::err::kInputPastEnd);
  EXPECT_EQ(ReadFile("MARBLEQ.BUL"), short_list);
  EXPECT_FALSE(std::filesystem::exists("MARBLEQ.BLT"));
}

TEST_F(TopTenFilesTest, FilesSpelledInSmallLettersAreFound) {
  // The update must write back to the spelling it found. A second file in capitals would split the
  // list in two on a case-sensitive file system. The G is added as a capital even to a name in
  // small letters.
  WriteFile("marbleq.bul", "marbleq.blt\r\n" + NoNameRows(10));
  Update(50, "AL BUNDY");
  EXPECT_FALSE(std::filesystem::exists("MARBLEQ.BUL"));
  EXPECT_EQ(ReadFile("marbleq.bul"), "marbleq.blt\r\n 50 ,Al Bundy\r\n" + NoNameRows(9));
  EXPECT_TRUE(std::filesystem::exists("marbleq.blt"));
  EXPECT_TRUE(std::filesystem::exists("marbleqG.blt"));
}

TEST_F(TopTenFilesTest, BulletinOnAMappedDrive) {
  // The directory is in small letters while the list says BBS, so the lookup must ignore case. The
  // new files keep the spelling of the list.
  std::filesystem::create_directories(dir_ / "c/bbs");
  setenv("QLWORK_DRIVE_C", (dir_ / "c").c_str(), 1);
  WriteFile("MARBLEQ.BUL", "C:\\BBS\\BLT5.TXT\r\n" + NoNameRows(10));
  EXPECT_EQ(Update(50, "AL BUNDY"), "C:\\BBS\\BLT5.TXT");
  // The mapping belongs to the whole process and would reach later tests.
  unsetenv("QLWORK_DRIVE_C");
  EXPECT_TRUE(ReadFile(dir_ / "c/bbs/BLT5.TXT")->starts_with("                           Marble"));
  EXPECT_TRUE(ReadFile(dir_ / "c/bbs/BLT5G.TXT")->starts_with("\x1b[1;37;40m"));
}

TEST_F(TopTenFilesTest, BulletinPathThatCannotBeCreatedChangesNothing) {
  unsetenv("QLWORK_DRIVE_Q");
  // The first path is on a drive with no mapping, the second in a directory that does not exist.
  // Both must fail before the data file is replaced.
  for (const std::string& bulletin : {std::string("Q:\\BBS\\BLT5.TXT"), dir_ / "NO/BLT5.TXT"}) {
    const std::string list = bulletin + "\r\n 85 ,John Smith\r\n" + NoNameRows(9);
    WriteFile("MARBLEQ.BUL", list);
    EXPECT_EQ(ErrorNumberOf([&] { Update(90, "MARY JONES"); }), machine::err::kPathNotFound);
    EXPECT_EQ(ReadFile("MARBLEQ.BUL"), list);
  }
}

// The game directory is unwritable for the door: each file keeps its previous contents, and the
// failure carries "Permission denied". The second case fails on the data file itself.
TEST_F(TopTenFilesTest, UnwritableDirectoryKeepsThePreviousList) {
  std::filesystem::create_directories(dir_ / "open");
  // Anyone may write here, so in the second case the bulletins succeed and the failure comes from
  // the data file.
  chmod((dir_ / "open").c_str(), 0777);
  // The lock file must exist and be writable for everyone. Otherwise the update would already fail
  // at the lock, before the step under test.
  WriteFile("MARBLEQ.LCK", "");
  chmod("MARBLEQ.LCK", 0666);
  for (const std::string& bulletin : {std::string("MARBLEQ.BLT"), dir_ / "open/TOP.BLT"}) {
    const std::string list = bulletin + "\r\n 85 ,John Smith\r\n" + NoNameRows(9);
    WriteFile("MARBLEQ.BUL", list);
    chmod("MARBLEQ.BUL", 0644);
    chmod(dir_.path().c_str(), 0555);
    int status = RunUnprivileged([&] { return ErrorNumberOf([&] { Update(90, "MARY JONES"); }); });
    // Rights are restored before the skip and the checks, because the next round writes its list
    // here again.
    chmod(dir_.path().c_str(), 0755);
    if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot drop root's rights";
    EXPECT_EQ(status, machine::err::kPermissionDenied) << bulletin;
    EXPECT_EQ(ReadFile("MARBLEQ.BUL"), list) << bulletin;
  }
  // Bulletins are replaced before the data file, so this one already shows the new score although
  // the list kept its old contents.
  EXPECT_TRUE(ReadFile(dir_ / "open/TOP.BLT")->find("Mary Jones") != std::string::npos);
}

// A missing bulletin counts as whole; one that exists must have its 14 lines and end with a line
// end.
bool IsWholeBulletin(const std::optional<std::string>& text) {
  return !text || (machine::SplitTextLines(*text).size() == 14 && text->ends_with("\r\n"));
}

// A door killed at any moment of its update leaves every file whole.
TEST_F(TopTenFilesTest, KilledUpdateLeavesWholeFiles) {
  // Makes sure a data file exists before the first kill, so its absence afterwards would mean that
  // an update lost it.
  Update(1, "FIRST PLAYER");
  // The delays spread over three orders of magnitude so that the kill can hit different steps of
  // the update.
  for (int delay_us : {0, 100, 300, 1000, 3000, 10000, 30000}) {
    ASSERT_TRUE(KillMidway(delay_us, 0, [this](int round) {
      Update(round % 100, "PLAYER " + std::to_string(round % 7));
    }));
    std::optional<std::string> data = ReadFile("MARBLEQ.BUL");
    ASSERT_TRUE(data.has_value());
    TopTenList list;
    // The parser throws when there are fewer than ten rows, which makes it the test for a data
    // file cut short.
    EXPECT_NO_THROW(ParseTopTenData(*data, list)) << "after " << delay_us << " us:\n" << *data;
    EXPECT_TRUE(IsWholeBulletin(ReadFile("MARBLEQ.BLT"))) << delay_us;
    EXPECT_TRUE(IsWholeBulletin(ReadFile("MARBLEQG.BLT"))) << delay_us;
  }
}

// Doors on several nodes update at the same moment: every score lands.
TEST_F(TopTenFilesTest, ConcurrentUpdatesAllLand) {
  constexpr int kNodes = 5;
  // The pipe is the starting gun: each child blocks in read until the parent has forked them all
  // and writes one byte per child.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> nodes;
  for (int node = 0; node < kNodes; ++node) {
    pid_t pid = fork();
    if (pid == 0) {
      // With its own write end closed, a child sees the end of the pipe and exits with 1 if the
      // parent goes away without writing.
      close(start[1]);
      char byte = 0;
      if (read(start[0], &byte, 1) != 1) _exit(1);
      for (int player = 0; player < 2; ++player) {
        // Five nodes with two players each give the numbers 0 to 9: node 4 with player 1 is 9,
        // scores 19 and is PLAYER J. Ten different players fill the ten rows exactly, so a lost
        // update leaves a gap.
        int number = node * 2 + player;
        Update(10 + number, "PLAYER " + std::string(1, static_cast<char>('A' + number)));
      }
      // _exit skips the destructors, so a child does not clean up the directory that the others
      // still use.
      _exit(0);
    }
    nodes.push_back(pid);
  }
  close(start[0]);
  ASSERT_EQ(write(start[1], std::string(kNodes, 'g').data(), kNodes), kNodes);
  close(start[1]);
  for (pid_t pid : nodes) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TopTenList list;
  ParseTopTenData(*ReadFile("MARBLEQ.BUL"), list);
  for (int row = 1; row <= kTopTenRows; ++row) {
    // Row 1 holds the highest number, 10 - 1 = 9 with score 19, and row 10 holds number 0 with
    // score 10.
    int number = kTopTenRows - row;
    EXPECT_EQ(list.Scores[row], 10 + number) << row;
    EXPECT_EQ(list.Names[row], "Player " + std::string(1, static_cast<char>('A' + number))) << row;
  }
}

// Goes through the outcomes in turn. A missing file is not created, a damaged one is deleted, and
// in both cases the caller's bulletin name stays as it was.
TEST_F(TopTenFilesTest, PromptReadsTheBulletinNameOrDeletesADamagedFile) {
  std::string bulletin_name = "kept";
  EXPECT_EQ(ReadTopTenBulletinName("MARBLEQ", bulletin_name, wait_), TopTenDataState::kMissing);
  EXPECT_EQ(bulletin_name, "kept");
  EXPECT_FALSE(std::filesystem::exists("MARBLEQ.BUL"));

  WriteFile("MARBLEQ.BUL", "BLT\r\n");
  EXPECT_EQ(ReadTopTenBulletinName("MARBLEQ", bulletin_name, wait_), TopTenDataState::kDamaged);
  EXPECT_EQ(bulletin_name, "kept");
  EXPECT_FALSE(std::filesystem::exists("MARBLEQ.BUL"));

  // One row is enough here, because the prompt needs only the first line. An update would fail on
  // this file.
  WriteFile("MARBLEQ.BUL", "C:\\BBS\\BLT5.TXT\r\n 85 ,John Smith\r\n");
  EXPECT_EQ(ReadTopTenBulletinName(" MARBLEQ ", bulletin_name, wait_), TopTenDataState::kFound);
  EXPECT_EQ(bulletin_name, "C:\\BBS\\BLT5.TXT");

  // The literal is split because the digits would otherwise be read as part of the \x1a escape.
  // The 11 bytes pass the length check, but 0x1A ends the text before its first line.
  WriteFile("MARBLEQ.BUL",
            "\x1a"
            "0123456789");
  EXPECT_EQ(ErrorNumberOf([&] { ReadTopTenBulletinName("MARBLEQ", bulletin_name, wait_); }),
            machine::err::kInputPastEnd);
}

// The prompt on one node waits while another node rewrites the list, and then finds the new
// list instead of deleting what it saw before.
TEST_F(TopTenFilesTest, PromptWaitsForAnUpdateOnAnotherNode) {
  // Starts as a damaged file, which a prompt that did not wait would delete.
  WriteFile("MARBLEQ.BUL", "BLT\r\n");
  // Held through a pointer so that the lock can be released at a chosen point below.
  auto writer = std::make_unique<machine::FileLock>(GameLockPath(), wait_);
  testing::SleepReport report;
  pid_t pid = fork();
  if (pid == 0) {
    std::string bulletin_name;
    TopTenDataState state =
        ReadTopTenBulletinName("MARBLEQ", bulletin_name, machine::LockWait{report.Clock(), {}});
    // The exit code is how the child's result gets back to the parent.
    _exit(state == TopTenDataState::kFound && bulletin_name == "NEW.BLT" ? 0 : 1);
  }
  int status = 0;
  // Only once the child sleeps on the lock is the list replaced, and only then is the lock
  // released. In another order the child could find the new list without ever having waited.
  bool waited = report.AwaitSleep();
  machine::AtomicReplace("MARBLEQ.BUL", "NEW.BLT\r\n" + NoNameRows(10));
  writer.reset();
  waitpid(pid, &status, 0);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(std::filesystem::exists("MARBLEQ.BUL"));
}

}  // namespace
}  // namespace mq::bulletin

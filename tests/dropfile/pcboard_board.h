#pragma once
// A PCBoard installation in a real temporary directory, reached the way a sysop's paths reach it:
// drive C: mapped through QLWORK_DRIVE_C, names on disk in other letter cases than the DOS paths
// spell them.
//
//   C:\PCB\PCBOARD.SYS   -> <dir>/pcb/PCBOARD.SYS
//   C:\PCB\USERS.SYS     -> <dir>/pcb/users.sys
//   C:\PCB\PCBOARD.DAT   -> <dir>/pcb/pcboard.dat   (line 29: C:\PCB\MAIN\USERS)
//   C:\PCB\MAIN\USERS    -> <dir>/pcb/main/users    (five records, the caller's is number 3)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dropfile/drop_context.h"
#include "dropfile/pcboard_fixtures.h"
#include "dropfile/record_bytes.h"
#include "fakes/fake_clock.h"
#include "machine/failure.h"
#include "support/scratch_dir.h"

namespace mq::dropfile::fixtures {

class PcboardBoard {
 public:
  PcboardBoard() : drive_("QLWORK_DRIVE_C", dir_.path()) {
    mkdir((dir_ / "pcb").c_str(), 0755);
    mkdir((dir_ / "pcb/main").c_str(), 0755);
    PutPcboardSys(Record(kPcboardSysSize, PcboardSysFields()));
    PutPcboardDat(PcboardDatText("C:\\PCB\\MAIN\\USERS"));
    std::string users;
    for (int n = 1; n <= 5; ++n) users += UserRecord(n, UserRecordFields());
    PutUsers(users);
  }

  static std::string UserRecord(int number, const std::vector<Field>& callers_fields) {
    if (number == 3) return Record(kPcboardUserRecordSize, callers_fields, 3);
    return Record(kPcboardUserRecordSize, {Text(0, 25, "USER " + std::to_string(number))},
                  10 + number);
  }

  void PutPcboardSys(const std::string& bytes) { testing::WriteFile(PcboardSysFile(), bytes); }
  void PutPcboardDat(const std::string& text) {
    testing::WriteFile(dir_ / "pcb/pcboard.dat", text);
  }
  void PutUsers(const std::string& bytes) { testing::WriteFile(UsersFile(), bytes); }
  void PutUsersSys(const std::string& bytes) { testing::WriteFile(UsersSysFile(), bytes); }

  std::string PcboardSysFile() const { return dir_ / "pcb/PCBOARD.SYS"; }
  std::string UsersFile() const { return dir_ / "pcb/main/users"; }
  std::string UsersSysFile() const { return dir_ / "pcb/users.sys"; }
  std::string Path(const std::string& name) const { return dir_ / name; }

  // Every file of the directory tree with its bytes, to show what a run changed.
  std::vector<std::pair<std::string, std::string>> Snapshot() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      if (entry.is_regular_file()) {
        files.emplace_back(entry.path().string(), *testing::ReadFile(entry.path().string()));
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // Runs fn, which must fail with the error number at the location, and checks no file changed.
  void ExpectFailureLeavingFiles(const std::function<void()>& fn, int error_number,
                                 int location) const {
    auto before = Snapshot();
    try {
      fn();
      ADD_FAILURE() << "no failure";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), error_number) << failure.what();
      EXPECT_EQ(failure.location(), location) << failure.what();
    }
    EXPECT_EQ(Snapshot(), before);
  }

  fakes::FakeClock clock{{2026, 12, 21, 10, 7, 0, 0}};
  CallRecord call;
  DropContext ctx{call, clock, {}};

 private:
  testing::ScratchDir dir_;
  ScopedEnv drive_;
};

}  // namespace mq::dropfile::fixtures

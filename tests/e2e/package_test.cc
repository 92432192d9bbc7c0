// The Debian package of this build as a sysop gets it: built with CPack, unpacked into a
// temporary root with dpkg -x (the system is not changed), its sample copied to a game directory,
// and a LOCAL game played in tmux from the installed program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/tmux_game.h"
#include "support/scratch_dir.h"

namespace mq::testing {
namespace {

// The package CPack writes into `directory`; empty when it wrote none.
std::string BuildPackage(const std::string& directory) {
  Capture({MQ_CPACK_COMMAND, "--config", MQ_CPACK_CONFIG, "-G", "DEB", "-B", directory});
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() == ".deb") return entry.path().string();
  }
  return {};
}

bool Executable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH);
}

// The first question of a question file, as the game shows it.
std::string FirstQuestion(const std::string& question_file) {
  std::string bytes = ReadFile(question_file).value_or("");
  size_t start = bytes.find("\r\n") + 2;
  return bytes.substr(start, bytes.find(',', start) - start);
}

TEST(PackageTest, InstalledPackagePlaysALocalGame) {
  ScratchDir work;
  std::filesystem::create_directory(work / "package");
  const std::string package = BuildPackage(work / "package");
  ASSERT_FALSE(package.empty()) << "cpack wrote no package";
  EXPECT_EQ(std::filesystem::path(package).filename(), "marbleq_" MQ_VERSION "_amd64.deb");
  Capture({"dpkg", "-x", package, work / "root"});

  const std::string usr = work / "root/usr";
  const std::string program = usr + "/bin/marbleq";
  ASSERT_TRUE(Executable(program));
  EXPECT_TRUE(Executable(usr + "/bin/marbleq-questions"));
  EXPECT_TRUE(Executable(usr + "/bin/marbleq-league"));
  for (const char* file :
       {"share/man/man6/marbleq.6", "share/doc/marbleq/sysop.md", "share/doc/marbleq/README.md",
        "share/doc/marbleq/questions.md", "share/marbleq/sample/MARBLEQ.CFG",
        "share/marbleq/sample/dropfiles/DOOR.SYS", "share/man/man6/marbleq-league.6",
        "share/doc/marbleq/league.md"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(usr + "/" + file)) << file;
  }
  EXPECT_EQ(Capture({program, "--version"}), "marbleq " MQ_VERSION "\n");
  EXPECT_EQ(Capture({usr + "/bin/marbleq-league", "--version"}), "marbleq-league " MQ_VERSION "\n");
  std::string manual = ReadFile(usr + "/share/man/man6/marbleq.6").value_or("");
  EXPECT_EQ(manual.rfind(".TH MARBLEQ 6 ", 0), 0u) << "a manual page of section 6";
  EXPECT_NE(manual.find("\"marbleq " MQ_VERSION "\""), std::string::npos) << "of this version";

  const std::string game = work / "game";
  std::filesystem::copy(usr + "/share/marbleq/sample", game,
                        std::filesystem::copy_options::recursive);
  const std::string question = FirstQuestion(game + "/MARBLEQ.DAT").substr(0, 30);
  TmuxSession tmux(SysopCommand(game, program, "LOCAL"));
  std::string opening;
  ASSERT_NO_FATAL_FAILURE(QuitAtTheFirstQuestion(tmux, question, &opening));
  EXPECT_NE(opening.find("HOW TO PLAY"), std::string::npos) << "the opening screen: " << opening;
  EXPECT_TRUE(std::filesystem::exists(game + "/PLAYER.DAT")) << "the game played in its directory";
}

}  // namespace
}  // namespace mq::testing

// The Debian package of this build as a sysop gets it: built with CPack, unpacked into a
// temporary root with dpkg -x (the system is not changed). lintian judges it, every program in it
// has its manual page, and a LOCAL game is played in tmux from the installed program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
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

// The lines of `text` that begin with one of `prefixes`.
std::vector<std::string> LinesBeginningWith(const std::string& text,
                                            const std::vector<std::string>& prefixes) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    for (const std::string& prefix : prefixes) {
      if (line.starts_with(prefix)) found.push_back(line);
    }
  }
  return found;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The package of this build, made and unpacked afresh for each test.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(work_ / "package");
    package_ = BuildPackage(work_ / "package");
    ASSERT_FALSE(package_.empty()) << "cpack wrote no package";
    Capture({"dpkg", "-x", package_, work_ / "root"});
  }

  // The names of the programs the package puts in /usr/bin, sorted.
  std::vector<std::string> Programs() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(usr_ + "/bin")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir work_;
  std::string package_;
  const std::string usr_ = work_ / "root/usr";
};

TEST_F(PackageTest, LintianReportsNoErrorAndNoWarning) {
  std::string report = Capture(
      {"sh", "-c", "lintian --fail-on none -- \"$1\" 2>&1; echo lintian-exit=$?", "sh", package_});
  EXPECT_NE(report.find("lintian-exit=0"), std::string::npos) << "lintian did not run:\n" << report;
  std::vector<std::string> findings = LinesBeginningWith(report, {"E: ", "W: "});
  std::string listed;
  for (const std::string& line : findings) listed += line + "\n";
  EXPECT_TRUE(findings.empty()) << listed;
}

// `man NAME` finds each program's page among the package's pages, and each page names the other
// programs under SEE ALSO, so that the sysop who reads one finds the rest.
TEST_F(PackageTest, EveryProgramHasItsManualPageNamingTheOthers) {
  const std::vector<std::string> programs = Programs();
  for (const char* known : {"marbleq", "marbleq-questions"}) {
    EXPECT_NE(std::find(programs.begin(), programs.end(), known), programs.end()) << known;
  }
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    const std::string page = usr_ + "/share/man/man6/" + program + ".6.gz";
    ASSERT_TRUE(std::filesystem::is_regular_file(page)) << "compressed, in section 6";
    std::string source = Capture({"gzip", "-dc", page});
    EXPECT_EQ(source.rfind(".TH " + UpperCase(program) + " 6 ", 0), 0u) << source.substr(0, 80);
    EXPECT_NE(source.find("\"marbleq " MQ_VERSION "\""), std::string::npos) << "of this version";
    std::string see_also = source.substr(std::min(source.find(".SH \"SEE ALSO\""), source.size()));
    for (const std::string& other : programs) {
      if (other == program) continue;
      EXPECT_NE(see_also.find(".BR " + other + " (6)"), std::string::npos) << other;
    }
    std::string shown = Capture(
        {"env", "LC_ALL=C", "MANWIDTH=80", "man", "-M", usr_ + "/share/man", "-P", "cat", program});
    EXPECT_NE(shown.find(program + " - "), std::string::npos) << "its NAME line:\n" << shown;
  }
}

// The guide's first section tells what the package installs: every file in the package is named
// there, so that the guide and `dpkg -L` agree.
TEST_F(PackageTest, TheGuideNamesEveryFileThePackageInstalls) {
  std::string guide = ReadFile(usr_ + "/share/doc/marbleq/sysop.md").value_or("");
  size_t start = guide.find("## 1. ");
  ASSERT_NE(start, std::string::npos) << "the guide is installed, with its section 1";
  std::string installing = guide.substr(start, guide.find("\n## 2. ", start) - start);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(usr_)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_NE(installing.find(name), std::string::npos) << entry.path().string();
  }
}

TEST_F(PackageTest, InstalledPackagePlaysALocalGame) {
  EXPECT_EQ(std::filesystem::path(package_).filename(), "marbleq_" MQ_VERSION "_amd64.deb");
  const std::string program = usr_ + "/bin/marbleq";
  ASSERT_TRUE(Executable(program));
  EXPECT_TRUE(Executable(usr_ + "/bin/marbleq-questions"));
  EXPECT_TRUE(Executable(usr_ + "/bin/marbleq-league"));
  for (const char* file :
       {"share/doc/marbleq/sysop.md", "share/doc/marbleq/README.md",
        "share/doc/marbleq/questions.md", "share/doc/marbleq/league.md",
        "share/doc/marbleq/copyright", "share/doc/marbleq/changelog.gz",
        "share/marbleq/sample/MARBLEQ.CFG", "share/marbleq/sample/dropfiles/DOOR.SYS"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(usr_ + "/" + file)) << file;
  }
  EXPECT_EQ(Capture({program, "--version"}), "marbleq " MQ_VERSION "\n");
  EXPECT_EQ(Capture({usr_ + "/bin/marbleq-league", "--version"}),
            "marbleq-league " MQ_VERSION "\n");
  EXPECT_EQ(Capture({"gzip", "-dc", usr_ + "/share/doc/marbleq/changelog.gz"})
                .rfind("marbleq (" MQ_VERSION ") ", 0),
            0u)
      << "the changelog's newest entry is this version";

  const std::string game = work_ / "game";
  std::filesystem::copy(usr_ + "/share/marbleq/sample", game,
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

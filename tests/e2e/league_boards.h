#pragma once
// Boards of a league for the end-to-end tests: each a game directory with the known questions,
// its own mailer (binkd) with outbound and inbounds, its LEAGUE.CFG, and marbleq-league run in it
// as a board's event would run it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/game_call.h"
#include "support/binkd_node.h"

namespace mq::testing {

inline constexpr int kLeagueZone = 21;
inline constexpr char kLeagueName[] = "Marble League";
inline constexpr char kHubAddress[] = "21:1/100";

struct ToolRun {
  int exit_code = -1;
  std::string output;  // standard output and error
};

class LeagueBoard {
 public:
  LeagueBoard(std::string address, std::string name)
      : address_(std::move(address)),
        name_(std::move(name)),
        mailer_(spool_.path(), address_, kLeagueZone) {
    UseKnownQuestions(dir_);
    dir_.DropFile("DOOR.SYS");
  }

  GameDir& dir() { return dir_; }
  BinkdNode& mailer() { return mailer_; }
  const std::string& address() const { return address_; }
  const std::string& name() const { return name_; }

  // LEAGUE.CFG for this board in the league of kHubAddress, with `extra` lines after.
  void Configure(const std::string& extra = "") const {
    std::string text = "# the league of the tests\r\nleague = " + std::string(kLeagueName) +
                       "\r\naddress = " + address_ + "\r\nboard = " + name_ +
                       "\r\nhub = " + kHubAddress + "\r\noutbound = " + mailer_.Outbound() +
                       "\r\ninbound = " + mailer_.Inbound() +
                       "\r\nunsecure_inbound = " + mailer_.UnsecureInbound() + "\r\n";
    dir_.Write("LEAGUE.CFG", text + extra);
  }

  // marbleq-league with `command`, in the game directory, on the test's clock.
  ToolRun League(const std::string& command, const std::string& start = "2026-12-21 11:00:00") {
    CallerOptions options;
    options.program = MQ_LEAGUE_BINARY;
    options.args = {command};
    options.working_directory = dir_.Path("");
    options.name_line = false;
    options.fake_time = FakeTime{start, 1};
    PtyCaller tool(options);
    std::optional<ExitStatus> status = tool.WaitForExit();
    return {status.value_or(-1), tool.ProgramOutput()};
  }

  // The files of a directory whose names end in `ending`.
  static std::vector<std::string> FilesEndingIn(const std::string& dir, const std::string& ending) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name.ends_with(ending)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  GameDir dir_;
  ScratchDir spool_;
  std::string address_;
  std::string name_;
  BinkdNode mailer_;
};

}  // namespace mq::testing

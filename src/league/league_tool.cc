/*
 * Runs the league's command line: RunLeagueTool answers help, version and usage itself and passes
 * a known command to Run. Run reads the configuration first, so a faulty LEAGUE.CFG stops every
 * command before it touches a packet. A Failure thrown by an export or a toss ends here, told on
 * standard error and in the log and turned into an exit code.
 */
#include "league/league_tool.h"

#include <optional>

#include "league/league_config.h"
#include "league/league_export.h"
#include "league/league_files.h"
#include "league/league_toss.h"
#include "machine/dos_files.h"
#include "machine/failure.h"

namespace mq::league {

namespace {

constexpr const char* kUsage =
    "Usage: marbleq-league export | toss | check\n"
    "       marbleq-league --help | --version\n"
    "\n"
    "Run it in the game directory, which holds LEAGUE.CFG (see docs/league.md).\n"
    "export  writes this board's standings packet and attaches it for the hub in the\n"
    "        mailer's outbound (at the hub: puts it in the hub's own inbound)\n"
    "toss    takes the packets in the mailer's secure inbound: at the hub the members'\n"
    "        scores, which make the league's standings sent back to every member; at a\n"
    "        member the hub's standings; then writes the league's bulletins\n"
    "check   reports the faults of LEAGUE.CFG with their line numbers\n";

// The configuration, or nullopt after telling its faults.
std::optional<LeagueConfig> ReadConfig(std::ostream& err) {
  std::optional<std::string> bytes = machine::ReadFileBytes(GamePath(bulletin::kLeagueConfigName));
  if (!bytes) {
    err << bulletin::kLeagueConfigName << ": not found in the game directory\n";
    return std::nullopt;
  }
  ConfigOutcome outcome = ParseLeagueConfig(*bytes);
  for (const bulletin::SettingFault& fault : outcome.faults) {
    err << bulletin::kLeagueConfigName;
    if (fault.line > 0) err << ":" << fault.line;
    err << ": " << fault.message << "\n";
  }
  // Empty whenever a fault was told above, since ParseLeagueConfig gives a configuration only when
  // it found none.
  return outcome.config;
}

int Run(const std::string& command, machine::Clock& clock, std::ostream& out, std::ostream& err) {
  std::optional<LeagueConfig> config = ReadConfig(err);
  if (!config) return kLeagueStopped;
  // ReadConfig has already done the checking, so getting this far means there are no faults to
  // report.
  if (command == "check") {
    out << bulletin::kLeagueConfigName << ": whole, "
        << (config->IsHub() ? "the hub of " + Counted(config->members.size(), "member")
                            : "a member of the hub " + FormatFtnAddress(config->hub))
        << "\n";
    return 0;
  }
  try {
    if (command == "export") {
      ExportScores(*config, clock, out);
    } else {
      // This can only be "toss": RunLeagueTool lets three commands through, and the other two are
      // handled above.
      TossPackets(*config, clock, out);
    }
    return 0;
  } catch (const machine::Failure& failure) {
    std::string line = command + " stopped: " + failure.what() + " (error " +
                       std::to_string(failure.error_number()) + ")";
    err << "marbleq-league: " << line << "\n";
    // Logging may fail for the same reason the command did, such as a full disk; the inner try
    // keeps that from hiding the exit code.
    try {
      LogLine(clock.Now(), line);
    } catch (const machine::Failure&) {
      // The game directory takes no line: standard error has it.
    }
    return kLeagueStopped;
  }
}

}  // namespace

int RunLeagueTool(const std::vector<std::string>& args, machine::Clock& clock, std::ostream& out,
                  std::ostream& err, const std::string& version) {
  if (args.size() == 1 && args[0] == "--help") {
    out << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "marbleq-league " << version << "\n";
    return 0;
  }
  // The size is tested first, so args[0] is not read when there are no arguments.
  if (args.size() != 1 || (args[0] != "export" && args[0] != "toss" && args[0] != "check")) {
    err << kUsage;
    return kLeagueUsage;
  }
  return Run(args[0], clock, out, err);
}

}  // namespace mq::league

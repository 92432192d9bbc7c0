// The hub's toss by the real marbleq-league, at 1,000 member boards with 100, 300 and 1,000
// players each: the hub already holds every board's standings and a newer packet of each board
// waits in its inbound, so the toss reads every row twice over (the packets and the held
// standings), writes the new standings and sends the league's top ten to every member. Each
// figure beside its reference: the time `cat` takes to read the same packets and standings.
// Prints one "name value" line per figure (bench/run makes the table):
//   toss_s_<players>, toss_kib_<players>   the toss's time and its peak resident memory
//   cat_s_<players>                        the reference
//   rows_<players>                         the rows of the toss (packets and held standings)
//
// Usage: league_toss_bench PROGRAM [BOARDS]   (PROGRAM: marbleq-league; BOARDS 1,000)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/score.h"
#include "league/ftn_address.h"
#include "league/packet.h"
#include "league/sha256.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using mq::league::FtnAddress;

constexpr char kQuestions[] = "2\r\nBlue?,BLUE\r\nRed?,RED\r\n";

FtnAddress Member(int n) {
  return {21, 1 + n / 1000, 1 + n % 1000, 0};
}

void Report(const std::string& name, double value) {
  std::printf("%s %.6g\n", name.c_str(), value);
  std::fflush(stdout);
}

// The hub's game directory and spool, made fresh, removed at the end.
struct Hub {
  explicit Hub(int board_count) : boards(board_count) {
    std::string pattern = (fs::temp_directory_path() / "mq-league-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    for (const char* sub : {"game", "inbound", "outbound"}) fs::create_directory(root / sub);
    std::ofstream(root / "game/MARBLEQ.DAT", std::ios::binary) << kQuestions;
    std::ofstream config(root / "game/LEAGUE.CFG", std::ios::binary);
    config << "league = Marble League\r\naddress = 21:1/0\r\nboard = Bench Hub\r\nhub = 21:1/0\r\n"
           << "outbound = " << (root / "outbound").string()
           << "\r\ninbound = " << (root / "inbound").string() << "\r\n";
    for (int n = 0; n < boards; ++n) {
      config << "member = " << mq::league::FormatFtnAddress(Member(n)) << "\r\n";
    }
  }
  ~Hub() { fs::remove_all(root); }

  // Every member's scores of `players` players under `sequence`, in the inbound.
  void Deliver(int players, uint64_t sequence) const {
    std::string questions = mq::league::Sha256Hex(kQuestions);
    for (int n = 0; n < boards; ++n) {
      std::ofstream out(root / "inbound" / ("m" + std::to_string(n) + ".mql"), std::ios::binary);
      mq::league::PacketHeader header{mq::league::PacketKind::kScores,
                                      "Marble League",
                                      Member(n),
                                      "Board " + std::to_string(n),
                                      sequence,
                                      "2026-12-21T10:30:00+01:00",
                                      questions};
      mq::league::PacketWriter writer(header, [&out](std::string_view bytes) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      });
      for (int p = 0; p < players; ++p) {
        mq::league::PacketRow row;
        row.name = "Player " + std::to_string(p) + " of board " + std::to_string(n);
        row.answered = 1 + (p * 7 + n) % 500;
        row.right = (p * 13 + n * 3) % (row.answered + 1);
        row.score = mq::game::ScoreOf(row.right, row.answered - row.right);
        row.last_played = "12-21-2026";
        writer.Row(row);
      }
      writer.Finish();
    }
  }

  fs::path root;
  int boards;
};

struct Run {
  double seconds = 0;
  long max_rss_kib = 0;
};

// `argv` run in `dir` with its output thrown away, timed, its peak memory taken.
Run Measure(const std::vector<std::string>& argv, const fs::path& dir) {
  Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::FILE* null = std::freopen("/dev/null", "w", stdout);
    (void)null;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.max_rss_kib = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed in %s\n", argv[0].c_str(), dir.c_str());
    std::exit(1);
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: league_toss_bench PROGRAM [BOARDS]\n");
    return 2;
  }
  std::string program = fs::absolute(argv[1]).string();
  int boards = argc > 2 ? std::atoi(argv[2]) : 1000;
  for (int players : {100, 300, 1000}) {
    Hub hub(boards);
    hub.Deliver(players, 1);
    Measure({program, "toss"}, hub.root / "game");
    hub.Deliver(players, 2);
    std::string cat = "cat " + (hub.root / "inbound").string() + "/*.mql " +
                      (hub.root / "game/LEAGUE.DAT").string() + " >/dev/null";
    Run read = Measure({"sh", "-c", cat}, hub.root / "game");
    Run toss = Measure({program, "toss"}, hub.root / "game");
    std::string suffix = "_" + std::to_string(players);
    Report("toss_s" + suffix, toss.seconds);
    Report("toss_kib" + suffix, static_cast<double>(toss.max_rss_kib));
    Report("cat_s" + suffix, read.seconds);
    Report("rows" + suffix, 2.0 * boards * players);
  }
  return 0;
}

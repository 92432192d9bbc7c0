// LoadPlayer plus SavePlayer for a returning player on large player files, beside the cost of
// copying the same file twice with cp (and with each copy flushed to disk, as the save flushes
// PLAYER.TMP before it takes the place of PLAYER.DAT).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "game/player_file.h"
#include "player_files.h"

// Times a load and save of one returning player against two runs of cp on the same data.
// DirectoryFor builds PLAYER.DAT for a player count on first request and keeps it until exit, so
// the benchmarks of one size share a directory. The load and save work there through the current
// directory, while the copies name their paths in full and write COPY1.DAT and COPY2.DAT beside
// the original. SetFileBytes closes each benchmark, so their rates rest on the same measure.
extern char** environ;

namespace {

using mq::bench::BenchPlayerFile;
using mq::bench::BenchPlayerName;

// Used both to write the records and as the game's QuestionCount. The two must agree, because a
// record carries no count of its own: it is 4 header lines and then 500 answer lines.
constexpr int kQuestions = 500;
const char kToday[] = "12-21-2026";

// A directory holding PLAYER.DAT for a number of players, made once per size.
class GameDirectory {
 public:
  explicit GameDirectory(int players) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mq-bench-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself, so the string must be writable.
    path_ = mkdtemp(pattern.data());
    std::ofstream(path_ + "/PLAYER.DAT", std::ios::binary) << BenchPlayerFile(players, kQuestions);
  }
  ~GameDirectory() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const GameDirectory& DirectoryFor(int players) {
  // Building a large file is slow, so it happens once, ahead of the timed loops. Static storage
  // lets the destructors remove the directories at normal exit.
  static std::map<int, std::unique_ptr<GameDirectory>> directories;
  auto& directory = directories[players];
  if (!directory) directory = std::make_unique<GameDirectory>(players);
  return *directory;
}

void Copy(const std::string& from, const std::string& to) {
  const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number directly, so nonzero means that cp never started.
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) abort();
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) abort();
}

// The same copy, flushed to disk as every rewrite of the player file is.
void CopyAndFlush(const std::string& from, const std::string& to) {
  Copy(from, to);
  int fd = open(to.c_str(), O_RDONLY);
  if (fd < 0 || fsync(fd) != 0) abort();
  close(fd);
}

void SetFileBytes(benchmark::State& state, const std::string& directory) {
  // Counts the file once per iteration, though the copies pass over it twice: 10 iterations on 5
  // MB report 50 MB.
  auto size = static_cast<int64_t>(std::filesystem::file_size(directory + "/PLAYER.DAT"));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}

void BM_LoadSaveReturningPlayer(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  const GameDirectory& directory = DirectoryFor(players);
  std::filesystem::current_path(directory.path());
  // With 1000 players this is "Player Number 501", just past the middle, with 501 % 500 = 1
  // question answered.
  std::string name = BenchPlayerName(players / 2 + 1);
  mq::machine::SystemClock clock;
  const mq::machine::LockWait wait{clock, {}};
  for (auto _ : state) {
    // A fresh state each time, so that nothing loaded in the previous pass carries over.
    mq::game::GameState game;
    game.QuestionCount = kQuestions;
    mq::game::LoadPlayer(game, name, kToday, wait);
    mq::game::SavePlayer(game, name, kToday, wait);
  }
  SetFileBytes(state, directory.path());
}

void BM_CopyTwiceWithCp(benchmark::State& state) {
  const GameDirectory& directory = DirectoryFor(static_cast<int>(state.range(0)));
  std::string from = directory.path() + "/PLAYER.DAT";
  for (auto _ : state) {
    Copy(from, directory.path() + "/COPY1.DAT");
    Copy(from, directory.path() + "/COPY2.DAT");
  }
  SetFileBytes(state, directory.path());
}

void BM_CopyTwiceWithCpFlushed(benchmark::State& state) {
  const GameDirectory& directory = DirectoryFor(static_cast<int>(state.range(0)));
  std::string from = directory.path() + "/PLAYER.DAT";
  for (auto _ : state) {
    CopyAndFlush(from, directory.path() + "/COPY1.DAT");
    CopyAndFlush(from, directory.path() + "/COPY2.DAT");
  }
  SetFileBytes(state, directory.path());
}

}  // namespace

BENCHMARK(BM_LoadSaveReturningPlayer)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Wall time matters here, as cp does its work in a child process.
BENCHMARK(BM_CopyTwiceWithCp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_CopyTwiceWithCpFlushed)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();

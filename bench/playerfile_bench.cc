// LoadPlayer plus SavePlayer for a returning player on large player files, beside one copy of
// the same file with cp flushed to disk (the save flushes the new file before it takes the place
// of PLAYER.DAT), and the memory the two take at their peak.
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

extern char** environ;

namespace {

using mq::bench::BenchPlayerName;
using mq::bench::BenchPlayerRecord;

constexpr int kQuestions = 500;
const char kToday[] = "12-21-2026";

// A directory holding PLAYER.DAT for a number of players, made once per size. The file is
// written a record at a time, so that the bench itself stays small beside what it measures.
class GameDirectory {
 public:
  explicit GameDirectory(int players) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mq-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::ofstream file(path_ + "/PLAYER.DAT", std::ios::binary);
    for (int i = 0; i < players; ++i) {
      file << BenchPlayerRecord(BenchPlayerName(i), kQuestions, i % kQuestions);
    }
  }
  ~GameDirectory() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const GameDirectory& DirectoryFor(int players) {
  static std::map<int, std::unique_ptr<GameDirectory>> directories;
  auto& directory = directories[players];
  if (!directory) directory = std::make_unique<GameDirectory>(players);
  return *directory;
}

// cp, then the copy flushed to disk as every rewrite of the player file is.
void CopyAndFlush(const std::string& from, const std::string& to) {
  const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) abort();
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) abort();
  int fd = open(to.c_str(), O_RDONLY);
  if (fd < 0 || fsync(fd) != 0) abort();
  close(fd);
}

void SetFileBytes(benchmark::State& state, const std::string& directory) {
  auto size = static_cast<int64_t>(std::filesystem::file_size(directory + "/PLAYER.DAT"));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
double StatusKib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1));
  }
  return 0;
}

void LoadAndSave(const std::string& name) {
  mq::machine::SystemClock clock;
  const mq::machine::LockWait wait{clock, {}};
  mq::game::GameState game;
  game.QuestionCount = kQuestions;
  mq::game::LoadPlayer(game, name, kToday, wait);
  mq::game::SavePlayer(game, name, kToday, wait);
}

// The resident size at the peak of one load and save, and before it: the peak is set back to the
// size of the moment first (clear_refs 5).
void CountPeakMemory(benchmark::State& state, const std::string& name) {
  std::ofstream("/proc/self/clear_refs") << "5";
  double before = StatusKib("VmRSS");
  LoadAndSave(name);
  state.counters["rss_before_MiB"] = before / 1024;
  state.counters["peak_rss_MiB"] = StatusKib("VmHWM") / 1024;
}

// The caller's record is the one in the middle of the file.
void BM_LoadSaveReturningPlayer(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  const GameDirectory& directory = DirectoryFor(players);
  std::filesystem::current_path(directory.path());
  std::string name = BenchPlayerName(players / 2 + 1);
  for (auto _ : state) LoadAndSave(name);
  CountPeakMemory(state, name);
  SetFileBytes(state, directory.path());
}

void BM_CopyOnceWithCpFlushed(benchmark::State& state) {
  const GameDirectory& directory = DirectoryFor(static_cast<int>(state.range(0)));
  std::string from = directory.path() + "/PLAYER.DAT";
  for (auto _ : state) CopyAndFlush(from, directory.path() + "/COPY.DAT");
  SetFileBytes(state, directory.path());
}

}  // namespace

BENCHMARK(BM_LoadSaveReturningPlayer)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CopyOnceWithCpFlushed)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();

// LoadPlayer plus SavePlayer for a returning player on large player files, beside one copy of
// the same file with cp flushed to disk (the save flushes the new file before it takes the place
// of PLAYER.DAT), and the peak memory of a process that does the two.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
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

using mq::bench::BenchPlayerName;
using mq::bench::BenchPlayerRecord;

// Used both to write the records and as the game's QuestionCount. The two must agree, because a
// record carries no count of its own: it is 4 header lines and then 500 answer lines.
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
  // Building a large file is slow, so it happens once, ahead of the timed loops. Static storage
  // lets the destructors remove the directories at normal exit.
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
  // Counts the file once per iteration, though the copies pass over it twice: 10 iterations on 5
  // MB report 50 MB.
  auto size = static_cast<int64_t>(std::filesystem::file_size(directory + "/PLAYER.DAT"));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}

void LoadAndSave(const std::string& name) {
  mq::machine::SystemClock clock;
  const mq::machine::LockWait wait{clock, {}};
  mq::game::GameState game;
  game.QuestionCount = kQuestions;
  mq::game::LoadPlayer(game, name, kToday, wait);
  mq::game::SavePlayer(game, name, kToday, wait);
}

// The peak resident size of a process of its own that loads and saves the player once, as a
// door's call does (the bench's own memory is no part of it): this program started again with
// kLoadAndSave.
constexpr char kLoadAndSave[] = "--load-and-save";

double PeakMemoryKib(const std::string& directory, const std::string& name) {
  int out[2];
  if (pipe(out) != 0) abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const char* argv[] = {"playerfile_bench", kLoadAndSave, directory.c_str(), name.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, const_cast<char**>(argv), environ) !=
      0) {
    abort();
  }
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) abort();
  return std::stod(text);
}

// In the process started by PeakMemoryKib: prints VmHWM in KiB.
int LoadAndSaveAlone(const char* directory, const char* name) {
  std::filesystem::current_path(directory);
  LoadAndSave(name);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) std::cout << std::stod(line.substr(6)) << "\n";
  }
  return 0;
}

// The caller's record is the one in the middle of the file.
void BM_LoadSaveReturningPlayer(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  const GameDirectory& directory = DirectoryFor(players);
  std::filesystem::current_path(directory.path());
  std::string name = BenchPlayerName(players / 2 + 1);
  for (auto _ : state) LoadAndSave(name);
  state.counters["peak_memory_MiB"] = PeakMemoryKib(directory.path(), name) / 1024;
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

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == kLoadAndSave) return LoadAndSaveAlone(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

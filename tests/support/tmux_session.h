#pragma once
// A real terminal for end-to-end tests of the sysop's side: one private tmux server with one
// session (80 x 25 unless asked otherwise) running a command, typed into with send-keys, read with
// capture-pane and resized with resize-window.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

namespace mq::testing {

// Runs a program (no shell) and returns what it printed on standard output.
inline std::string Capture(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  waitpid(child, nullptr, 0);
  return text;
}

// `text` as one word of a shell command.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::vector<std::string> PaneLines(const std::string& pane) {
  std::vector<std::string> lines;
  std::istringstream in(pane);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TmuxSession {
 public:
  explicit TmuxSession(const std::string& command, int columns = 80, int rows = 25)
      : socket_(dir_ / "tmux.sock") {
    Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y",
          std::to_string(rows), "-s", "mq", command});
  }
  ~TmuxSession() { Tmux({"kill-server"}); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  std::string Pane(bool with_colours = false) {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", "mq"};
    if (with_colours) args.push_back("-e");
    return Tmux(args);
  }
  // The pane once `done` holds for it, or as it is when the deadline passes.
  std::string WaitFor(const std::function<bool(const std::string&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string pane = Pane();
    while (!done(pane) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pane = Pane();
    }
    return pane;
  }
  std::string WaitForText(const std::string& text) {
    return WaitFor(
        [&text](const std::string& pane) { return pane.find(text) != std::string::npos; });
  }
  void SendKey(const std::string& key) { Tmux({"send-keys", "-t", "mq", key}); }
  void SendText(const std::string& text) { Tmux({"send-keys", "-t", "mq", "-l", text}); }
  // The terminal gets a new size, and the program in it SIGWINCH.
  void Resize(int columns, int rows) {
    Tmux({"resize-window", "-t", "mq", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  }
  const ScratchDir& dir() const { return dir_; }

 private:
  std::string Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-S", socket_});
    return Capture(args);
  }

  ScratchDir dir_;
  std::string socket_;
};

}  // namespace mq::testing

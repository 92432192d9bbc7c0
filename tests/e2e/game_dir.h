#pragma once
// A game directory for one end-to-end call: the sample's question file, screens and configuration
// in a fresh temporary folder, with the drop file of the test.
#include <string>
#include <vector>

#include "support/pty_caller.h"
#include "support/scratch_dir.h"

namespace mq::testing {

class GameDir {
 public:
  GameDir() {
    for (const char* name : {"MARBLEQ.DAT", "TIMEO.ANS", "TIMEL.ANS", "MARBLEQ.CFG"}) {
      Copy(std::string(MQ_SOURCE_DIR) + "/sample/" + name, name);
    }
  }
  // Puts a sample drop file into the directory under `as`.
  void DropFile(const std::string& sample_name, const std::string& as = "DOOR.SYS") {
    Copy(std::string(MQ_SOURCE_DIR) + "/sample/dropfiles/" + sample_name, as);
  }
  // The sample DOOR.SYS with another caller's name (line 10), under `as`.
  void DoorSysFor(const std::string& user_name, const std::string& as = "DOOR.SYS") const {
    std::string bytes = ReadFile(std::string(MQ_SOURCE_DIR) + "/sample/dropfiles/DOOR.SYS").value();
    size_t start = 0;
    for (int line = 1; line < 10; ++line) start = bytes.find("\r\n", start) + 2;
    bytes.replace(start, bytes.find("\r\n", start) - start, user_name);
    Write(as, bytes);
  }
  void Copy(const std::string& from, const std::string& name) {
    WriteFile(dir_ / name, ReadFile(from).value());
  }
  std::string Path(const std::string& name) const { return dir_ / name; }
  std::optional<std::string> Read(const std::string& name) const { return ReadFile(dir_ / name); }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFile(dir_ / name, bytes);
  }
  // The lines of a CR LF text file.
  std::vector<std::string> Lines(const std::string& name) const;

  // The door started by a BBS: the configuration file and /FD, the caller on a pty. The clock
  // starts at `start` ("YYYY-MM-DD hh:mm:ss") and runs `speed` times as fast.
  CallerOptions Door(std::vector<std::string> args = {"MARBLEQ.CFG", "/FD"}, double speed = 4,
                     std::string start = "2026-12-21 10:00:00") const {
    CallerOptions options;
    options.program = MQ_MARBLEQ_BINARY;
    options.args = std::move(args);
    options.working_directory = dir_.path();
    options.fake_time = FakeTime{std::move(start), speed};
    return options;
  }

 private:
  ScratchDir dir_;
};

inline std::vector<std::string> GameDir::Lines(const std::string& name) const {
  std::vector<std::string> lines;
  std::string text = Read(name).value_or("");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Waits until `text` has arrived `count` times in all.
inline bool WaitForNth(PtyCaller& caller, const std::string& text, int count,
                       int timeout_ms = kCallerPatienceMs) {
  auto seen = [&] {
    int n = 0;
    for (size_t at = caller.Received().find(text); at != std::string::npos;
         at = caller.Received().find(text, at + 1)) {
      ++n;
    }
    return n >= count;
  };
  for (int waited = 0; waited < timeout_ms; waited += 100) {
    if (seen()) return true;
    caller.Collect(100);
  }
  return seen();
}

inline constexpr char kPressEnter[] = "to Continue";

}  // namespace mq::testing

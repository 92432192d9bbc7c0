#pragma once
// A game directory for one end-to-end call: the sample's question file, screens and configuration
// in a fresh temporary folder, with the drop file of the test.
#include <string>
#include <vector>

#include "support/pty_caller.h"
#include "support/scratch_dir.h"

namespace mq::testing {

inline constexpr char kPressEnter[] = "to Continue";

// The lines of a CR LF text.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The configuration file of a game whose drop file is `drop_file`, with the sample's board,
// sysop and town.
inline std::string ConfigFor(const std::string& drop_file) {
  return drop_file + "\r\nMarble Hall BBS\r\nAda\r\nPebbleton\r\n";
}

// The bytes of one of the sample drop files.
inline std::string SampleDropFile(const std::string& name) {
  return ReadFile(std::string(MQ_SOURCE_DIR) + "/sample/dropfiles/" + name).value();
}

// The sample DOOR.SYS with line `number` (1 is the port, 10 the caller's name) replaced.
inline std::string SampleDoorSysWith(int number, const std::string& line) {
  std::string bytes = SampleDropFile("DOOR.SYS");
  size_t start = 0;
  for (int n = 1; n < number; ++n) start = bytes.find("\r\n", start) + 2;
  bytes.replace(start, bytes.find("\r\n", start) - start, line);
  return bytes;
}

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
  // The sample DOOR.SYS with another caller's name, under `as`.
  void DoorSysFor(const std::string& user_name, const std::string& as = "DOOR.SYS") const {
    Write(as, SampleDoorSysWith(10, user_name));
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
  std::vector<std::string> Lines(const std::string& name) const {
    return CrLfLines(Read(name).value_or(""));
  }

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

}  // namespace mq::testing

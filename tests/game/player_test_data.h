#pragma once
// Player file bytes for the tests, spelled out item by item as the game writes them.
#include <string>
#include <vector>

namespace mq::game::testdata {

inline std::string Line(const std::string& item) {
  return item + "\r\n";
}
inline std::string Quoted(const std::string& text) {
  return Line("\"" + text + "\"");
}

// A record: name, date, day count, reserved text, then the statuses ("C", "I" or "").
inline std::string Record(const std::string& name, const std::string& date, int day_count,
                          const std::vector<std::string>& statuses,
                          const std::string& reserved = "") {
  std::string bytes =
      Quoted(name) + Quoted(date) + Line(std::to_string(day_count)) + Quoted(reserved);
  for (const std::string& status : statuses) {
    bytes += Quoted(status == "C" ? "CORRECT" : status == "I" ? "INCORRECT" : status);
  }
  return bytes;
}

}  // namespace mq::game::testdata

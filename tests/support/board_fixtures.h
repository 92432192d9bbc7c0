#pragma once
// Drop files that real boards wrote (tests/data/boards/, its README says which entry wrote each),
// byte for byte, for the tests that must read what a board of today gives the door.
#include <fstream>
#include <iterator>
#include <string>

namespace mq::testing {

// The full path of a board's file, such as BoardFile("wwiv-5.9/mq7/pcboard.sys").
inline std::string BoardFile(const std::string& relative) {
  return std::string(MQ_SOURCE_DIR) + "/tests/data/boards/" + relative;
}

// The bytes of a board's file.
inline std::string BoardFileBytes(const std::string& relative) {
  std::ifstream in(BoardFile(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace mq::testing

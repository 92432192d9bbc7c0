#pragma once
// The steps most calls of the sample game go through, for a caller on the line: to the first
// question, through the top-ten bulletin to the farewell, and quitting between the two.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/game_dir.h"
#include "support/pty_caller.h"

namespace mq::testing {

// The first question of the sample file and its answer.
inline std::pair<std::string, std::string> FirstQuestion(const GameDir& dir) {
  std::string line = dir.Lines("MARBLEQ.DAT").at(1);
  size_t comma = line.rfind(',');
  return {line.substr(0, comma), line.substr(comma + 1)};
}

// Through the opening screen and the question screen to the first answer prompt; `enter` is
// what the caller's terminal sends for Enter.
inline void ToFirstQuestion(PtyCaller& caller, const std::string& enter = "\r") {
  ASSERT_TRUE(WaitForNth(caller, kPressEnter, 1)) << caller.Received();
  caller.Type(enter);
  ASSERT_TRUE(WaitForNth(caller, kPressEnter, 2)) << caller.Received();
  caller.Type(enter);
  ASSERT_TRUE(caller.WaitForText("\x1b[21;15f")) << "the answer prompt";
}

// Answers the top-ten bulletin's press-ENTER prompt, the one after `prompts_before` others, and
// sees the farewell and the door's end.
inline void ToTheEnd(PtyCaller& caller, int prompts_before, const std::string& enter = "\r") {
  ASSERT_TRUE(WaitForNth(caller, kPressEnter, prompts_before + 1)) << caller.Received();
  caller.Type(enter);
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_NE(caller.Received().find("Thank you for using "), std::string::npos);
}

// Quits at the first question and goes through the top-ten bulletin to the farewell.
inline void QuitAtTheFirstQuestion(PtyCaller& caller, const std::string& enter = "\r") {
  ToFirstQuestion(caller, enter);
  if (::testing::Test::HasFatalFailure()) return;
  caller.Type("QUIT" + enter);
  ToTheEnd(caller, 2, enter);
}

}  // namespace mq::testing

#pragma once
// What every end of a program that held the caller's line must leave: the line's settings as
// they were, and the caller still connected.
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "support/pty_caller.h"

namespace mq::testing {

// The slave's settings now against those before the program ran, every one of them (HUPCL too).
inline void ExpectSettingsGivenBack(const PtyCaller& caller) {
  termios now{};
  ASSERT_EQ(tcgetattr(caller.SlaveDescriptor(), &now), 0);
  const termios& before = caller.SlaveSettingsAtStart();
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_cflag, before.c_cflag);
  for (int i = 0; i < NCCS; ++i) EXPECT_EQ(now.c_cc[i], before.c_cc[i]) << i;
}

// After the program the caller is still on the line: no hang-up, bytes still flow.
inline void ExpectLineStillUp(PtyCaller& caller) {
  pollfd master{caller.CallerDescriptor(), POLLIN, 0};
  ASSERT_GE(master.fd, 0);
  EXPECT_EQ(poll(&master, 1, 0), 0) << "revents " << master.revents;
  ASSERT_EQ(write(caller.SlaveDescriptor(), "still here", 10), 10);
  EXPECT_TRUE(caller.WaitForText("still here"));
}

}  // namespace mq::testing

#include "machine/serial_tty_probe.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "machine/pty_pair.h"

namespace mq::machine {
namespace {

// What makes a device that the door opens on its own no serial port with a caller.
TEST(SerialTtyProbeTest, WhatMakesADeviceNoSerialPort) {
  const SerialPortFacts uart{.terminal = true,
                             .uart_told = true,
                             .uart_present = true,
                             .modem_lines = true,
                             .carrier = true};
  struct Row {
    const char* name;
    SerialPortFacts facts;
    bool need_carrier;
    const char* problem;
  } rows[] = {
      {"a UART with a caller", uart, true, ""},
      {"a USB adapter whose driver does not tell of its UART",
       {.terminal = true, .modem_lines = true, .carrier = true},
       true,
       ""},
      {"no terminal", {.terminal = false}, true, "it is no terminal"},
      {"a port whose UART is unknown",
       {.terminal = true, .uart_told = true, .uart_present = false, .modem_lines = true},
       true,
       "no UART is behind it"},
      {"modem lines that do not answer",
       {.terminal = true, .modem_lines = false, .modem_errno = EIO},
       true,
       "its modem lines do not answer: Input/output error"},
      {"carrier low at the start of a call",
       {.terminal = true, .uart_told = true, .uart_present = true, .modem_lines = true},
       true,
       "carrier detect is low: no caller is on it"},
      {"carrier low later in the call",
       {.terminal = true, .uart_told = true, .uart_present = true, .modem_lines = true},
       false,
       ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SerialPortProblem(row.facts, row.need_carrier), row.problem) << row.name;
  }
}

// A pty is a terminal without a UART's modem lines.
TEST(SerialTtyProbeTest, APtyHasNoModemLines) {
  testing::PtyPair pty;
  SerialPortFacts facts = ProbeSerialPort(pty.slave());
  EXPECT_TRUE(facts.terminal);
  EXPECT_FALSE(facts.uart_told);
  EXPECT_FALSE(facts.modem_lines);
  EXPECT_EQ(facts.modem_errno, ENOTTY);
}

}  // namespace
}  // namespace mq::machine

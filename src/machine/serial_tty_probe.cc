/*
 * Judges an opened device in two steps: ProbeSerialPort gathers the facts and decides nothing,
 * then SerialPortProblem gives the first reason that applies, working from the facts alone.
 */
#include "machine/serial_tty_probe.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <cstring>

namespace mq::machine {

std::string SerialPortProblem(const SerialPortFacts& facts, bool need_carrier) {
  if (!facts.terminal) return "it is no terminal";
  if (facts.uart_told && !facts.uart_present) return "no UART is behind it";
  if (!facts.modem_lines)
    return std::string("its modem lines do not answer: ") + std::strerror(facts.modem_errno);
  if (need_carrier && !facts.carrier) return "carrier detect is low: no caller is on it";
  return {};
}

SerialPortFacts ProbeSerialPort(int fd) {
  SerialPortFacts facts;
  termios settings{};
  facts.terminal = tcgetattr(fd, &settings) == 0;
  serial_struct serial{};
  facts.uart_told = ioctl(fd, TIOCGSERIAL, &serial) == 0;
  // A driver may answer and still give the type as unknown; then told is true, present is false,
  // and the port is refused.
  facts.uart_present = facts.uart_told && serial.type != PORT_UNKNOWN;
  int lines = 0;
  facts.modem_lines = ioctl(fd, TIOCMGET, &lines) == 0;
  // Kept at once, before a later call can change errno.
  if (!facts.modem_lines) facts.modem_errno = errno;
  facts.carrier = facts.modem_lines && (lines & TIOCM_CAR) != 0;
  return facts;
}

}  // namespace mq::machine

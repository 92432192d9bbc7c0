#pragma once
// Whether a device the door opens on its own (a port's default, /dev/ttyS<n-1>) is a serial port
// a caller can be on. Most PCs have device nodes for ports with no UART behind them: they open,
// and a call played there reaches no one.
#include <string>

namespace mq::machine {

// What the system tells of an opened device.
struct SerialPortFacts {
  bool terminal = false;      // it takes terminal settings
  bool uart_told = false;     // the driver answers for its UART (TIOCGSERIAL)
  bool uart_present = false;  // ... and names one
  bool modem_lines = false;   // it reports its modem lines (TIOCMGET)
  int modem_errno = 0;        // why not
  bool carrier = false;       // carrier detect is up
};

// Why the device is no serial port with a caller, empty when it is one. A UART always reports its
// modem lines; a driver that does not tell of its UART is believed. With `need_carrier` a low
// carrier detect counts too (at the start of a call, when the caller must be there).
std::string SerialPortProblem(const SerialPortFacts& facts, bool need_carrier);

// Asks the system about the device open on `fd`.
SerialPortFacts ProbeSerialPort(int fd);

}  // namespace mq::machine

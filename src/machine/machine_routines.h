#pragma once
// Small leaf routines of the door's machine layer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq::machine {

class Clock;

// Returns after n seconds (at once for 0 or less); sleeps, never spins.
void DelaySeconds(Clock& clock, int16_t n);
// The operating system's version as the door checks it: at least 3 on this platform.
void GetDosVersion(int16_t& major, int16_t& minor);
// -1 when the file (a DOS-style name) exists and can be opened for reading, 0 otherwise.
int16_t FileExists(std::string_view name);
// The first letter (A-Z, a-z) after a non-letter becomes a capital, the rest of the run small.
void ProperCaseInPlace(std::string& text);
// The value of an environment variable, empty when unset.
std::string EnvValue(const std::string& name);
// The value of an environment variable, std::nullopt when unset.
std::optional<std::string> EnvVariable(const std::string& name);

}  // namespace mq::machine

// LEAGUE.CFG is written by hand: any bytes give a configuration or faults, never both, and a
// whole configuration that shows the league in the door names the bulletin the door reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bulletin/league_settings.h"
#include "league/league_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mq::league::ConfigOutcome outcome = mq::league::ParseLeagueConfig(bytes);
  if (outcome.config.has_value() == !outcome.faults.empty()) __builtin_trap();
  for (const mq::bulletin::SettingFault& fault : outcome.faults) {
    if (fault.line < 0 || fault.message.empty()) __builtin_trap();
  }
  if (outcome.config && outcome.config->show_in_door &&
      mq::bulletin::LeagueBulletinOf(bytes) != outcome.config->bulletin) {
    __builtin_trap();
  }
  return 0;
}

#pragma once
// Location codes: the number after "in Line" in QLWORK.ERR, telling where a failure happened.
// This is the one table of them; every layer names its codes from here.
// Codes 10, 20, ..., 70 also make the error screen local (the caller's line is not open yet, or is
// given up), so they are used only for failures before the line is open and by the drop-file
// readers and writers that start-up and exit run.
#include <cstdint>

namespace mq::machine::location {

inline constexpr int16_t kConfigFile = 10;  // the configuration file (start-up)
inline constexpr int16_t kCallinfoBbs = 20;
inline constexpr int16_t kDoorSys = 30;
inline constexpr int16_t kDoor32Sys = 32;
inline constexpr int16_t kBbsdevDrp = 34;
inline constexpr int16_t kDorinfoDef = 40;
inline constexpr int16_t kGtuserBbs = 45;
inline constexpr int16_t kPcboardSys = 50;
inline constexpr int16_t kUsersSys = 55;
inline constexpr int16_t kStartup = 60;  // other start-up failures before the line is open
inline constexpr int16_t kTribbsSys = 73;
inline constexpr int16_t kUserinfoDat = 75;
inline constexpr int16_t kSfdoorsDat = 120;
inline constexpr int16_t kQuestionFile = 130;
inline constexpr int16_t kPlayerFile = 140;
inline constexpr int16_t kTopTenFiles = 150;
inline constexpr int16_t kShowFile = 160;     // screen files and the top-ten bulletin
inline constexpr int16_t kDoorLibrary = 170;  // any other failure inside the door library
inline constexpr int16_t kGame = 180;         // any other failure inside the game

}  // namespace mq::machine::location

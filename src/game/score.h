#pragma once
#include <cstdint>

namespace mq::game {

// The percentage of right answers, 0 when nothing was judged; rounded to the nearest whole
// number with an exact half going to the even neighbour (12.5 -> 12, 37.5 -> 38).
int16_t ScoreOf(int correct, int incorrect);

}  // namespace mq::game

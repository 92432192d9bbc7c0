#include "game/score.h"

namespace mq::game {

// Exact in integers: 100c/(c+i) as a quotient and a remainder, so no half is ever misjudged.
int16_t ScoreOf(int correct, int incorrect) {
  int64_t judged = static_cast<int64_t>(correct) + incorrect;
  if (judged <= 0) return 0;
  int64_t scaled = 100 * static_cast<int64_t>(correct);
  int64_t quotient = scaled / judged;
  int64_t twice_remainder = 2 * (scaled % judged);
  if (twice_remainder > judged || (twice_remainder == judged && quotient % 2 != 0)) ++quotient;
  return static_cast<int16_t>(quotient);
}

}  // namespace mq::game

// The top-ten data file reader on arbitrary bytes: it either fails cleanly or gives a list that
// the writer puts back in a form the reader reads as the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bulletin/bulletin_text.h"
#include "bulletin/top_ten_list.h"
#include "machine/failure.h"

namespace {

bool SameList(const mq::bulletin::TopTenList& a, const mq::bulletin::TopTenList& b) {
  return a.BulletinName == b.BulletinName && a.Scores == b.Scores && a.Names == b.Names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mq::bulletin::TopTenList list;
  try {
    mq::bulletin::ParseTopTenData(bytes, list);
  } catch (const mq::machine::Failure&) {
    return 0;
  }
  mq::bulletin::TopTenList again;
  mq::bulletin::ParseTopTenData(mq::bulletin::FormatTopTenData(list), again);
  if (!SameList(list, again)) std::abort();

  mq::bulletin::EnterScore(list, 70, "JOHN SMITH III");
  mq::bulletin::SortTopTen(list);
  for (int row = 1; row < mq::bulletin::kTopTenRows; ++row) {
    if (list.Scores[row] < list.Scores[row + 1]) std::abort();
  }
  mq::machine::DateTime now;
  mq::bulletin::PlainBulletin(list, "Marble Quiz", now);
  mq::bulletin::GraphicsBulletin(list, "Marble Quiz", now);
  mq::bulletin::GraphicsBulletinName(list.BulletinName);
  return 0;
}

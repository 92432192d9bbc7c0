// The claim table reader on arbitrary bytes: its places cover the bytes in order, each within
// them, and every key read back is read again the same from its own record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "machine/claim_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int64_t next = 0;
  for (const mq::machine::ClaimLine& line : mq::machine::ParseClaimTable(bytes)) {
    if (line.offset < next || line.width < 0 ||
        line.offset + line.width > static_cast<int64_t>(size)) {
      std::abort();
    }
    next = line.offset + line.width;
    if (!line.key) continue;
    auto again = mq::machine::ParseClaimTable(mq::machine::ClaimRecord(*line.key, 40) + "\r\n");
    if (again.size() != 1 || again[0].key != line.key) std::abort();
  }
  // A key of any bytes has a record that reads back as that key.
  auto own = mq::machine::ParseClaimTable(mq::machine::ClaimRecord(bytes));
  if (own.size() != 1 || own[0].key != bytes) std::abort();
  return 0;
}

#pragma once
// The table of a claim file (see KeyClaim): one line per place, each ended by CR LF, holding the
// record of the key claimed there: the key in double quotes, then blanks up to the line's width.
// A key's bytes below 32, 127, the double quote and "%" are written as "%" and two hex digits, so
// that every key has a record of its own and the table stays text. Pure: bytes in, lines out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::machine {

struct ClaimLine {
  int64_t offset = 0;              // of the line's first byte
  int64_t width = 0;               // its bytes before the line end
  std::optional<std::string> key;  // none: the line holds no record (damaged or cut short)
};

// Every line of the table in order; a last line without its line end counts too.
std::vector<ClaimLine> ParseClaimTable(std::string_view bytes);
// The record of `key`, padded with blanks to `width` when it is shorter; no line end.
std::string ClaimRecord(std::string_view key, size_t width = 0);

}  // namespace mq::machine

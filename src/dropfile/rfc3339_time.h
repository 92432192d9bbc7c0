#pragma once
// Times as today's drop files write them: RFC 3339 (2026-12-21T10:30:00Z,
// 2026-12-21T11:30:00.5+01:00), and the minutes from the local clock to such a time.
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/clock.h"

namespace mq::dropfile {

// Seconds since 1970-01-01T00:00:00Z; nullopt for a text that is no RFC 3339 date and time.
std::optional<int64_t> Rfc3339Seconds(std::string_view text);

// Seconds since 1970-01-01T00:00:00Z of a local date and time `utc_offset_minutes` ahead of UTC.
int64_t LocalSeconds(const machine::DateTime& local, int utc_offset_minutes);

}  // namespace mq::dropfile

#pragma once
// The shared body of the text drop-file fuzz targets: any bytes are parsed or refused with a
// Failure, and what parses is written back with one line per field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "dropfile/call_record.h"
#include "machine/clock.h"
#include "machine/failure.h"

namespace mq::fuzz {

inline size_t LineEnds(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++count;
  return count;
}

// Parses the bytes into a record made by `start`; when they parse, the writer's line count must
// be one of `line_counts`.
template <typename Parse, typename Format>
int FuzzTextDropFile(const uint8_t* data, size_t size, dropfile::CallRecord call, Parse parse,
                     Format format, std::initializer_list<size_t> line_counts) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    parse(bytes, machine::DateTime{2026, 12, 21, 10, 10, 0, 0}, call);
  } catch (const machine::Failure&) {
    return 0;
  }
  call.TimeLeft = call.TimeLeftAtEntry;
  size_t lines = LineEnds(format(call));
  if (std::find(line_counts.begin(), line_counts.end(), lines) == line_counts.end()) std::abort();
  return 0;
}

}  // namespace mq::fuzz

#pragma once
// The shared body of the text drop-file fuzz targets: any bytes are parsed or refused with a
// Failure, and what parses is written back with one line per field, then the lines past the
// fields as read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include <vector>

#include "dropfile/call_record.h"
#include "dropfile/text_rules.h"
#include "machine/clock.h"
#include "machine/dos_files.h"
#include "machine/failure.h"

namespace mq::fuzz {

inline size_t LineEnds(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++count;
  return count;
}

// Parses the bytes into a record made by `start`; when they parse, the writer's lines must be
// one of `line_counts` (the largest is the format's), or that largest followed by the lines past
// it as read.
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
  std::string written = format(call);
  size_t known = std::max(line_counts);
  std::vector<std::string> read = machine::SplitTextLines(bytes);
  if (read.size() > known) {
    std::string past = dropfile::JoinCrLf({read.begin() + static_cast<long>(known), read.end()});
    if (LineEnds(written) != read.size() || !written.ends_with(past)) std::abort();
    return 0;
  }
  size_t lines = LineEnds(written);
  if (std::find(line_counts.begin(), line_counts.end(), lines) == line_counts.end()) std::abort();
  return 0;
}

}  // namespace mq::fuzz

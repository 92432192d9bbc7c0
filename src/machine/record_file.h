#pragma once
// Fixed records of files that several nodes use at the same time (PCBoard's user file and the
// PCBoard drop files): a record is read at its offset and written back in place, never by
// rewriting the file. Paths are host paths (see ResolveDosPath).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mq::machine {

// Exactly `size` bytes at `offset`. Throws Failure: 53 when the file is missing, the file's error
// when it cannot be opened or read (70, 75, 57, ...), 62 (input past end) when the file ends first.
std::vector<uint8_t> ReadRecordAt(const std::string& path, int64_t offset, size_t size);

// Writes the bytes at `offset` in place and flushes them to disk. The file must exist and already
// hold the whole record: it is never created, truncated or extended (53 when missing, 63 when the
// record lies beyond its end, 61 when the disk is full, the file's error otherwise).
void WriteRecordAt(const std::string& path, int64_t offset, std::span<const uint8_t> bytes);

}  // namespace mq::machine

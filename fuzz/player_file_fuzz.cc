// The player file is shared by every node and may be cut short: any bytes must be read as
// records or refused with a Failure, the same wherever the pieces it is read in end, and records
// read must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/player_records.h"
#include "machine/failure.h"

namespace {

using mq::game::PlayerRecord;

// Texts with a double quote cannot be written back faithfully, and a date-shaped name does not
// start a record when it follows statuses; such files need not read back the same.
bool WritesBackFaithfully(const std::vector<PlayerRecord>& records) {
  for (const PlayerRecord& record : records) {
    for (const std::string* text : {&record.Name, &record.Date, &record.ReservedText}) {
      if (text->find('"') != std::string::npos) return false;
    }
    if (mq::game::IsDateShaped(record.Name)) return false;
  }
  return true;
}

// The records of the bytes read `piece` bytes at a time, written out with `count` statuses each,
// or the message of the failure that ends the reading.
std::string ReadInPieces(std::string_view bytes, size_t piece, int count) {
  mq::game::PlayerFileReader reader(mq::game::BytesSource(bytes, piece), count);
  std::string read;
  try {
    PlayerRecord record;
    while (reader.Next(record)) {
      mq::game::AppendPlayerRecord(read, record, count);
      // A record copied as it stands must be what writing it gives.
      std::string written;
      mq::game::AppendPlayerRecord(written, record, static_cast<int>(record.Statuses.size()));
      if (!reader.written_form().empty() && reader.written_form() != written) __builtin_trap();
    }
  } catch (const mq::machine::Failure& failure) {
    read += failure.what();
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int count = 1 + (data[0] | (data[1] << 8)) % 600;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Where the pieces of the file end (every 32 to 2,072 bytes) changes nothing.
  size_t piece = 32 + 8 * size_t{data[1]};
  if (ReadInPieces(bytes, piece, count) != ReadInPieces(bytes, bytes.size() + 1, count)) {
    __builtin_trap();
  }
  std::vector<PlayerRecord> records;
  try {
    records = mq::game::ParsePlayerFile(bytes, count);
  } catch (const mq::machine::Failure& failure) {
    if (failure.error_number() != mq::machine::err::kInputPastEnd) __builtin_trap();
    return 0;
  }
  if (!WritesBackFaithfully(records)) return 0;
  std::string written = mq::game::SerializePlayerFile(records, count);
  std::vector<PlayerRecord> again = mq::game::ParsePlayerFile(written, count);
  if (again.size() != records.size()) __builtin_trap();
  for (size_t i = 0; i < again.size(); ++i) {
    const PlayerRecord& before = records[i];
    const PlayerRecord& after = again[i];
    if (after.Name != before.Name || after.Date != before.Date ||
        after.DayCount != before.DayCount || after.ReservedText != before.ReservedText ||
        after.Statuses.size() != static_cast<size_t>(count)) {
      __builtin_trap();
    }
    for (size_t n = 0; n < after.Statuses.size(); ++n) {
      auto expected =
          n < before.Statuses.size() ? before.Statuses[n] : mq::game::Status::kUnanswered;
      if (after.Statuses[n] != expected) __builtin_trap();
    }
  }
  if (mq::game::SerializePlayerFile(again, count) != written) __builtin_trap();
  return 0;
}

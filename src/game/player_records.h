#pragma once
// The player file's bytes as records and back, without touching a file.
//
// PLAYER.DAT is a run of records, each item on a line of its own (see ItemWriter):
//   name (quoted), date (quoted, mm-dd-yyyy), day count (bare number), reserved text (quoted),
//   then one status per question (quoted: "CORRECT", "INCORRECT" or empty).
// A record holds no count of its statuses, and files written while the question file had
// another count hold records of other lengths. So the statuses of a record run until an item
// that is not a status, or a status followed by a date-shaped item (the name and date of the
// next record), and each record keeps the statuses it has; writing takes every record to the
// current count.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::game {

inline constexpr std::string_view kPlayerFileName = "PLAYER.DAT";

enum class Status : uint8_t { kUnanswered, kCorrect, kIncorrect };

struct PlayerRecord {
  std::string Name;
  std::string Date;
  int16_t DayCount = 0;
  std::string ReservedText;
  std::vector<Status> Statuses;  // as many as the record holds
};

// Where the bytes of a player file come from: a call appends up to `most` of the next bytes to
// `out` and gives false, appending nothing, once the file has no more.
using PlayerFileSource = std::function<bool(std::string& out, size_t most)>;

// The bytes in memory as a source, handed out `piece` bytes at a time at most.
PlayerFileSource BytesSource(std::string_view bytes, size_t piece = SIZE_MAX);

class RecordParser;

// Reads a player file one record at a time, however large the file: it holds the record being
// read and the piece of the file read last, never the whole file. A file cut short throws
// Failure(err::kInputPastEnd): a record without its date, day count or reserved text, or without
// any status; a last record with fewer statuses than `question_count` (the statuses a record has
// now) and than the record before it, as a file cut at a line end leaves it; a day count that is
// not a whole 16-bit number; a last item inside an open quote. A last line without its line end
// is whole when its item is. A Ctrl-Z as the last byte ends the file; one before the end is
// damage and throws the same.
class PlayerFileReader {
 public:
  // The bytes the reader asks its source for at a time (more while a record is longer).
  static constexpr size_t kPiece = 256 * 1024;

  PlayerFileReader(PlayerFileSource source, int question_count);
  ~PlayerFileReader();
  PlayerFileReader(const PlayerFileReader&) = delete;
  PlayerFileReader& operator=(const PlayerFileReader&) = delete;

  // The next record, into `record`; false when no record is left.
  bool Next(PlayerRecord& record);
  // The bytes of the record Next gave last when they are exactly what AppendPlayerRecord writes
  // for it with the statuses it has (as in every file the game wrote itself); else empty. Valid
  // until the next call of Next.
  std::string_view written_form() const { return written_form_; }
  // Where in the file the record Next gave last begins (its written form, when it has one).
  int64_t record_offset() const { return window_offset_ + static_cast<int64_t>(start_); }
  // The most bytes of the file the reader has held at once.
  size_t largest_window() const { return largest_window_; }

 private:
  void ReadMore();
  void CheckLastRecord(const PlayerRecord& record) const;

  PlayerFileSource source_;
  size_t question_count_;
  std::string window_;                    // the bytes from the record being read on
  int64_t window_offset_ = 0;             // where window_ begins in the file
  std::unique_ptr<RecordParser> parser_;  // reads window_
  size_t start_ = 0;                      // where the record being read begins in window_
  bool at_end_ = false;                   // window_ holds the rest of the file
  std::optional<int64_t> ctrl_z_offset_;  // where a Ctrl-Z ended window_
  bool bytes_after_ctrl_z_ = false;       // and the file goes on after it
  // The statuses of the record before the one being read; records mostly have as many.
  std::optional<size_t> statuses_before_;
  size_t largest_window_ = 0;
  std::string_view written_form_;
};

// The records of a player file, all at once (see PlayerFileReader).
std::vector<PlayerRecord> ParsePlayerFile(std::string_view bytes, int question_count);

// Appends the record's items with exactly `question_count` statuses: missing ones empty, extra
// ones dropped.
void AppendPlayerRecord(std::string& out, const PlayerRecord& record, int question_count);
// Every record, in order, with `question_count` statuses each.
std::string SerializePlayerFile(const std::vector<PlayerRecord>& records, int question_count);

std::optional<Status> StatusOfText(std::string_view text);  // nullopt for any other text
std::string_view TextOfStatus(Status status);
// Two digits, "-", two digits, "-", four digits.
bool IsDateShaped(std::string_view text);

}  // namespace mq::game

#include "game/player_records.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "game/game_state.h"
#include "game/item_reader.h"
#include "game/item_writer.h"
#include "machine/failure.h"

namespace mq::game {

namespace {

using machine::Failure;
namespace err = machine::err;

const std::string kName(kPlayerFileName);
constexpr char kCtrlZ = 26;

[[noreturn]] void ThrowCutShort(const std::string& what) {
  throw Failure(err::kInputPastEnd, 0, kName + " is cut short: " + what);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A status item as ItemWriter writes it.
std::string_view StatusLine(Status status) {
  switch (status) {
    case Status::kCorrect:
      return "\"CORRECT\"\r\n";
    case Status::kIncorrect:
      return "\"INCORRECT\"\r\n";
    case Status::kUnanswered:
      break;
  }
  return "\"\"\r\n";
}

// Collects status lines and appends them in blocks: the statuses are most of a player file, and
// one append per line would cost more than the writing itself.
class StatusLines {
 public:
  explicit StatusLines(std::string& out) : out_(out) {}
  ~StatusLines() { Flush(); }
  StatusLines(const StatusLines&) = delete;
  StatusLines& operator=(const StatusLines&) = delete;

  void Add(Status status) {
    std::string_view line = StatusLine(status);
    if (used_ + line.size() > sizeof buffer_) Flush();
    std::memcpy(buffer_ + used_, line.data(), line.size());
    used_ += line.size();
  }

 private:
  void Flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }

  std::string& out_;
  char buffer_[4096];
  size_t used_ = 0;
};

// Reads one record from the front of a piece of the file, item by item. The items read ahead
// while looking for the start of the next record are read again from the bytes. When more of the
// file follows the piece and the reading met the piece's end, the record may go on past it:
// ran_out() says so, and the record is read again from a longer piece.
class RecordParser {
 public:
  RecordParser(std::string_view piece, bool more_follows) : reader_(piece, kName, more_follows) {}

  // False when no record is left.
  bool Read(PlayerRecord& record, size_t status_hint) {
    std::optional<std::string_view> name = NextText();
    if (!name) return false;
    record.Name = *name;
    record.Date = HeaderText(record, "date");
    record.DayCount = DayCount(record);
    record.ReservedText = HeaderText(record, "reserved text");
    record.Statuses.clear();
    record.Statuses.reserve(status_hint);
    ReadStatuses(record);
    if (record.Statuses.empty()) {
      ThrowCutShort("the record of " + Quoted(record.Name) + " has no status");
    }
    return true;
  }

  bool ran_out() const { return reader_.ran_out(); }
  // The bytes of the piece up to the start of the next record.
  size_t consumed() const { return reader_.position(); }

 private:
  [[noreturn]] static void ThrowIncomplete() { ThrowCutShort("its last line is incomplete"); }

  std::string HeaderText(const PlayerRecord& record, const char* item) {
    std::optional<std::string_view> text = NextText();
    if (!text) ThrowCutShort("the record of " + Quoted(record.Name) + " ends before its " + item);
    return std::string(*text);
  }

  int16_t DayCount(const PlayerRecord& record) {
    if (reader_.AtEnd()) {
      ThrowCutShort("the record of " + Quoted(record.Name) + " ends before its day count");
    }
    std::string_view item = reader_.ReadNumberText();
    std::optional<double> value = DecimalValue(item);
    std::optional<int64_t> whole = value ? WholeValue(*value) : std::nullopt;
    if (!whole || *whole < std::numeric_limits<int16_t>::min() ||
        *whole > std::numeric_limits<int16_t>::max()) {
      ThrowCutShort("the day count of " + Quoted(record.Name) +
                    " is not a number: " + Quoted(item));
    }
    return static_cast<int16_t>(*whole);
  }

  // The statuses run up to an item that is not a status, or up to a status followed by a
  // date-shaped item: the name and date of the next record, which are left to be read again.
  void ReadStatuses(PlayerRecord& record) {
    for (;;) {
      while (TakeWrittenStatus(record)) {
      }
      size_t item_start = reader_.position();
      std::optional<std::string_view> item = NextText();
      if (!item) return;
      std::optional<Status> status = StatusOfText(*item);
      size_t item_end = reader_.position();
      std::optional<std::string_view> follower;
      if (status) follower = NextText();
      if (!status || (follower && IsDateShaped(*follower))) {
        reader_.Rewind(item_start);
        return;
      }
      reader_.Rewind(item_end);
      record.Statuses.push_back(*status);
    }
  }

  // The bulk of a file: a status line as the game writes it, followed by a quoted item that
  // cannot be a date. Taking the line at once reads it as the item by item reading above would.
  bool TakeWrittenStatus(PlayerRecord& record) {
    std::string_view rest = reader_.Rest();
    if (rest.size() < 2 || rest[0] != '"') return false;
    Status status = rest[1] == 'C'   ? Status::kCorrect
                    : rest[1] == 'I' ? Status::kIncorrect
                                     : Status::kUnanswered;
    std::string_view line = StatusLine(status);
    if (rest.size() < line.size() + 2 || rest.substr(0, line.size()) != line) return false;
    if (rest[line.size()] != '"' || IsDigit(rest[line.size() + 1])) return false;
    reader_.Skip(line.size());
    record.Statuses.push_back(status);
    return true;
  }

  std::optional<std::string_view> NextText() {
    if (reader_.AtEnd()) return std::nullopt;
    std::string_view item = reader_.ReadText();
    if (reader_.quote_left_open()) ThrowIncomplete();
    return item;
  }

  ItemReader reader_;
};

}  // namespace

PlayerFileSource BytesSource(std::string_view bytes, size_t piece) {
  return [bytes, piece](std::string& out, size_t most) mutable {
    if (bytes.empty()) return false;
    std::string_view next = bytes.substr(0, std::min(piece, most));
    out.append(next);
    bytes.remove_prefix(next.size());
    return true;
  };
}

bool PlayerFileReader::Next(PlayerRecord& record) {
  for (;;) {
    RecordParser parser(std::string_view(window_).substr(start_), !at_end_);
    try {
      bool read = parser.Read(record, status_hint_);
      if (!parser.ran_out()) {
        start_ += parser.consumed();
        if (read) status_hint_ = record.Statuses.size();
        return read;
      }
    } catch (const Failure&) {
      // What was read past the end of the piece may be whole in the file.
      if (!parser.ran_out()) throw;
    }
    ReadMore();
  }
}

// The bytes before the record being read go; a record longer than a piece gets as many bytes
// again as it has, so that it is read again only a few times however long it is.
void PlayerFileReader::ReadMore() {
  window_.erase(0, start_);
  start_ = 0;
  size_t before = window_.size();
  at_end_ = !source_(window_, std::max(kPiece, before));
  size_t ctrl_z = window_.find(kCtrlZ, before);
  if (ctrl_z != std::string::npos) {
    window_.resize(ctrl_z);
    at_end_ = true;
  }
  largest_window_ = std::max(largest_window_, window_.capacity());
}

std::vector<PlayerRecord> ParsePlayerFile(std::string_view bytes) {
  PlayerFileReader reader(BytesSource(bytes));
  std::vector<PlayerRecord> records;
  PlayerRecord record;
  while (reader.Next(record)) records.push_back(record);
  return records;
}

void AppendPlayerRecord(std::string& out, const PlayerRecord& record, int question_count) {
  ItemWriter writer(out);
  writer.WriteText(record.Name);
  writer.WriteText(record.Date);
  writer.WriteNumber(record.DayCount);
  writer.WriteText(record.ReservedText);
  size_t kept = std::min(record.Statuses.size(), static_cast<size_t>(std::max(question_count, 0)));
  StatusLines lines(out);
  for (size_t n = 0; n < kept; ++n) lines.Add(record.Statuses[n]);
  for (int n = static_cast<int>(kept); n < question_count; ++n) lines.Add(Status::kUnanswered);
}

std::string SerializePlayerFile(const std::vector<PlayerRecord>& records, int question_count) {
  std::string out;
  constexpr size_t kHeaderGuess = 64, kStatusGuess = 12;
  out.reserve(records.size() * (kHeaderGuess + kStatusGuess * static_cast<size_t>(question_count)));
  for (const PlayerRecord& record : records) AppendPlayerRecord(out, record, question_count);
  return out;
}

std::optional<Status> StatusOfText(std::string_view text) {
  if (text == kStatusUnanswered) return Status::kUnanswered;
  if (text == kStatusCorrect) return Status::kCorrect;
  if (text == kStatusIncorrect) return Status::kIncorrect;
  return std::nullopt;
}

std::string_view TextOfStatus(Status status) {
  switch (status) {
    case Status::kCorrect:
      return kStatusCorrect;
    case Status::kIncorrect:
      return kStatusIncorrect;
    case Status::kUnanswered:
      break;
  }
  return kStatusUnanswered;
}

bool IsDateShaped(std::string_view text) {
  static constexpr std::string_view kShape = "99-99-9999";
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '9' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

}  // namespace mq::game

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

// Reads the records item by item, with the one or two items read ahead while looking for the
// start of the next record.
class Parser {
 public:
  explicit Parser(std::string_view bytes) : reader_(bytes, kName) {}

  std::vector<PlayerRecord> Records() {
    std::vector<PlayerRecord> records;
    while (std::optional<std::string_view> name = NextText()) records.push_back(Record(*name));
    return records;
  }

 private:
  [[noreturn]] static void ThrowIncomplete() { ThrowCutShort("its last line is incomplete"); }

  PlayerRecord Record(std::string_view name) {
    PlayerRecord record;
    record.Name = name;
    record.Date = HeaderText(record, "date");
    record.DayCount = DayCount(record);
    record.ReservedText = HeaderText(record, "reserved text");
    record.Statuses.reserve(last_status_count_);
    ReadStatuses(record);
    last_status_count_ = record.Statuses.size();
    if (record.Statuses.empty()) ThrowCutShort("the record of " + Quoted(name) + " has no status");
    return record;
  }

  std::string HeaderText(const PlayerRecord& record, const char* item) {
    std::optional<std::string_view> text = NextText();
    if (!text) ThrowCutShort("the record of " + Quoted(record.Name) + " ends before its " + item);
    return std::string(*text);
  }

  // Nothing is read ahead here: the date was the last item taken.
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

  void ReadStatuses(PlayerRecord& record) {
    while (TakeWrittenStatus(record)) {
    }
    while (std::optional<std::string_view> item = NextText()) {
      std::optional<Status> status = StatusOfText(*item);
      if (!status) {
        PutBack(*item);
        return;
      }
      std::optional<std::string_view> follower = NextText();
      if (follower) PutBack(*follower);
      if (follower && IsDateShaped(*follower)) {
        PutBack(*item);
        return;
      }
      record.Statuses.push_back(*status);
      while (TakeWrittenStatus(record)) {
      }
    }
  }

  // The bulk of a file: a status line as the game writes it, followed by a quoted item that
  // cannot be a date. Taking the line at once reads it as the item by item reading above would.
  bool TakeWrittenStatus(PlayerRecord& record) {
    if (ahead_count_ != 0) return false;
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
    if (ahead_count_ > 0) return ahead_[--ahead_count_];
    if (reader_.AtEnd()) return std::nullopt;
    std::string_view item = reader_.ReadText();
    if (reader_.quote_left_open()) ThrowIncomplete();
    return item;
  }

  // Items come back in the reverse order of their putting back.
  void PutBack(std::string_view item) { ahead_[ahead_count_++] = item; }

  ItemReader reader_;
  std::string_view ahead_[2];
  int ahead_count_ = 0;
  size_t last_status_count_ = 0;  // records mostly have as many statuses as the one before
};

}  // namespace

std::vector<PlayerRecord> ParsePlayerFile(std::string_view bytes) {
  return Parser(bytes).Records();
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

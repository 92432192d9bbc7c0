#include "game/player_records.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "game/game_state.h"
#include "game/item_reader.h"
#include "game/item_writer.h"
#include "game/status_lines.h"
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

[[noreturn]] void ThrowCtrlZInside(int64_t offset) {
  throw Failure(
      err::kInputPastEnd, 0,
      kName + " is damaged: a Ctrl-Z before its end, at offset " + std::to_string(offset));
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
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

}  // namespace

// Reads one record from the front of a piece of the file, item by item. The items read ahead
// while looking for the start of the next record are read again from the bytes. When more of the
// file follows the piece and the reading met the piece's end, the record may go on past it:
// ran_out() says so, and the record is read again from a longer piece.
class RecordParser {
 public:
  RecordParser(std::string_view piece, bool more_follows)
      : piece_(piece), reader_(piece, kName, more_follows) {}

  // False when no record is left.
  bool Read(PlayerRecord& record, size_t status_hint) {
    size_t start = reader_.position();
    std::optional<std::string_view> name = NextText();
    if (!name) return false;
    record.Name = *name;
    record.Date = HeaderText(record, "date");
    record.DayCount = DayCount(record);
    record.ReservedText = HeaderText(record, "reserved text");
    record.Statuses.clear();
    record.Statuses.reserve(status_hint);
    written_lines_ = written_bytes_ = 0;
    ReadStatuses(record);
    if (record.Statuses.empty()) {
      ThrowCutShort("the record of " + Quoted(record.Name) + " has no status");
    }
    written_form_ = WrittenForm(record, piece_.substr(start, consumed() - start));
    return true;
  }

  bool ran_out() const { return reader_.ran_out(); }
  // True when no item is left in the piece.
  bool AtEnd() { return reader_.AtEnd(); }
  // The bytes of the piece up to the start of the next record.
  size_t consumed() const { return reader_.position(); }
  // The bytes of the record read last when they are what AppendPlayerRecord writes for it with
  // the statuses it has; else empty.
  std::string_view written_form() const { return written_form_; }

 private:
  [[noreturn]] static void ThrowIncomplete() { ThrowCutShort("its last line is incomplete"); }

  std::string_view HeaderText(const PlayerRecord& record, const char* item) {
    std::optional<std::string_view> text = NextText();
    if (!text) ThrowCutShort("the record of " + Quoted(record.Name) + " ends before its " + item);
    return *text;
  }

  // Every status was a line as the game writes it (see TakeWrittenStatuses): the bytes are the
  // written form when they begin with the header as written and hold nothing besides.
  std::string_view WrittenForm(const PlayerRecord& record, std::string_view bytes) {
    if (written_lines_ != record.Statuses.size()) return {};
    header_.clear();
    ItemWriter writer(header_);
    writer.WriteText(record.Name);
    writer.WriteText(record.Date);
    writer.WriteNumber(record.DayCount);
    writer.WriteText(record.ReservedText);
    if (bytes.size() != header_.size() + written_bytes_ || !bytes.starts_with(header_)) return {};
    return bytes;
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
      TakeWrittenStatuses(record);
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
      // TakeWrittenStatuses left the reading at the item itself.
      std::string_view line = StatusLine(*status);
      if (piece_.substr(item_start).starts_with(line)) {
        ++written_lines_;
        written_bytes_ += line.size();
      }
    }
  }

  // The bulk of a file, taken at once; read item by item, these lines would give the same.
  void TakeWrittenStatuses(PlayerRecord& record) {
    size_t before = record.Statuses.size();
    size_t taken = TakeWrittenStatusLines(reader_.Rest(), record.Statuses);
    written_lines_ += record.Statuses.size() - before;
    written_bytes_ += taken;
    reader_.Skip(taken);
  }

  std::optional<std::string_view> NextText() {
    if (reader_.AtEnd()) return std::nullopt;
    std::string_view item = reader_.ReadText();
    if (reader_.quote_left_open()) ThrowIncomplete();
    return item;
  }

  std::string_view piece_;
  ItemReader reader_;
  // The statuses of the record read as lines as the game writes them, and their bytes.
  size_t written_lines_ = 0, written_bytes_ = 0;
  std::string header_;  // the record's header as the game writes it
  std::string_view written_form_;
};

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
    if (parser_) {
      start_ = parser_->consumed();
      try {
        bool read = parser_->Read(record, statuses_before_.value_or(0));
        // The last record is the one that nothing but blanks follows; looking may run out too.
        bool last = read && parser_->AtEnd();
        if (!parser_->ran_out()) {
          if (last) CheckLastRecord(record);
          if (read) statuses_before_ = record.Statuses.size();
          written_form_ = read ? parser_->written_form() : std::string_view();
          return read;
        }
      } catch (const Failure&) {
        // What was read past the end of the piece may be whole in the file.
        if (!parser_->ran_out()) throw;
      }
    }
    ReadMore();
  }
}

// A record cut at a line end among its statuses reads as a whole record with fewer of them; only
// the last record of a file can be cut so. Records written while the question file had fewer
// questions have fewer statuses too, but as many as the records of that time before them. A lone
// record gives no sign either way: it is taken as written with fewer questions, since refusing it
// would stop every call of a board that has just added questions.
void PlayerFileReader::CheckLastRecord(const PlayerRecord& record) const {
  size_t statuses = record.Statuses.size();
  if (statuses >= question_count_ || !statuses_before_ || statuses >= *statuses_before_) return;
  ThrowCutShort("the record of " + Quoted(record.Name) + " ends after " + std::to_string(statuses) +
                " of " + std::to_string(question_count_) + " statuses");
}

// The bytes before the record being read go; a record longer than a piece gets as many bytes
// again as it has, so that it is read again only a few times however long it is. A Ctrl-Z ends
// the file only as its last byte: a byte after one is damage, found when the reading comes to it
// (wherever the pieces end).
void PlayerFileReader::ReadMore() {
  if (bytes_after_ctrl_z_) ThrowCtrlZInside(*ctrl_z_offset_);
  window_.erase(0, start_);
  window_offset_ += static_cast<int64_t>(start_);
  start_ = 0;
  size_t before = window_.size();
  at_end_ = !source_(window_, std::max(kPiece, before));
  if (ctrl_z_offset_ && !at_end_) ThrowCtrlZInside(*ctrl_z_offset_);
  size_t ctrl_z = window_.find(kCtrlZ, before);
  if (ctrl_z != std::string::npos) {
    ctrl_z_offset_ = window_offset_ + static_cast<int64_t>(ctrl_z);
    bytes_after_ctrl_z_ = ctrl_z + 1 < window_.size();
    window_.resize(ctrl_z);
  }
  largest_window_ = std::max(largest_window_, window_.capacity());
  // The reading runs out at a Ctrl-Z that is not known to end the file.
  parser_ = std::make_unique<RecordParser>(window_, !at_end_ || bytes_after_ctrl_z_);
}

PlayerFileReader::PlayerFileReader(PlayerFileSource source, int question_count)
    : source_(std::move(source)),
      question_count_(static_cast<size_t>(std::max(question_count, 0))) {}
PlayerFileReader::~PlayerFileReader() = default;

std::vector<PlayerRecord> ParsePlayerFile(std::string_view bytes, int question_count) {
  PlayerFileReader reader(BytesSource(bytes), question_count);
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

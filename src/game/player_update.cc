#include "game/player_update.h"

#include <algorithm>
#include <optional>

#include "game/score.h"
#include "machine/failure.h"

namespace mq::game {

namespace {

constexpr char kCtrlZ = 26;

// The new file is handed on in pieces of about this size.
constexpr size_t kWritePiece = 256 * 1024;

// The first record named `user_name`; the file is read no further than needed to know it whole.
std::optional<PlayerRecord> FirstRecordOf(const PlayerFileSource& file, std::string_view user_name,
                                          int question_count) {
  PlayerFileReader reader(file, question_count);
  PlayerRecord record;
  while (reader.Next(record)) {
    if (record.Name == user_name) return record;
  }
  return std::nullopt;
}

// Tallies the answered run, from entry 1 up to the first empty entry; gives its length.
int TallyAnsweredRun(GameState& state) {
  // The counters are added to, not set, so the caller zeroes them first. With CORRECT, INCORRECT,
  // empty, CORRECT the loop stops at entry 3 and gives 2, one right and one wrong; the answer in
  // entry 4 is not counted.
  int answered = 0;
  for (int n = 1; n <= state.QuestionCount; ++n) {
    const std::string& status = state.QuestionStatus[static_cast<size_t>(n)];
    if (status == kStatusUnanswered) break;
    ++answered;
    if (status == kStatusCorrect) ++state.CorrectCount;
    if (status == kStatusIncorrect) ++state.IncorrectCount;
  }
  return answered;
}

Status StatusOfEntry(const GameState& state, int n) {
  // A list shorter than the count reads as unanswered there instead of being indexed past its end.
  if (static_cast<size_t>(n) >= state.QuestionStatus.size()) return Status::kUnanswered;
  const std::string& text = state.QuestionStatus[static_cast<size_t>(n)];
  std::optional<Status> status = StatusOfText(text);
  if (!status) {
    throw machine::Failure(machine::err::kTypeMismatch, 0,
                           "The status of question " + std::to_string(n) + " is \"" + text + "\"");
  }
  return *status;
}

// The bytes of the record Next gave last when they are what AppendPlayerRecord writes for it with
// `question_count` statuses; else empty.
std::string_view WrittenWithCount(const PlayerFileReader& reader, const PlayerRecord& record,
                                  int question_count) {
  bool same_count = record.Statuses.size() == static_cast<size_t>(question_count);
  return same_count ? reader.written_form() : std::string_view();
}

// Hands on the bytes gathered so far.
void WriteOut(PlayerFileSink& sink, std::string& out) {
  if (out.empty()) return;
  sink.Write(out);
  out.clear();
}

}  // namespace

std::string StoredPlayerName(std::string_view user_name) {
  std::string name(user_name);
  std::replace(name.begin(), name.end(), '"', '\'');
  return name;
}

void StartFromRecords(GameState& state, const PlayerFileSource& file, std::string_view user_name,
                      std::string_view today) {
  std::optional<PlayerRecord> record = FirstRecordOf(file, user_name, state.QuestionCount);
  MakeStatusList(state);
  state.PlayedToday = 0;
  state.PlayerFound = false;
  state.CorrectCount = state.IncorrectCount = state.Score = 0;
  state.NextQuestion = 1;
  if (!record) return;
  state.PlayerFound = true;
  if (record->Date == today) state.PlayedToday = record->DayCount;
  size_t kept = std::min(record->Statuses.size(), static_cast<size_t>(state.QuestionCount));
  for (size_t n = 0; n < kept; ++n) state.QuestionStatus[n + 1] = TextOfStatus(record->Statuses[n]);
  int answered = TallyAnsweredRun(state);
  state.Score = ScoreOf(state.CorrectCount, state.IncorrectCount);
  if (answered == state.QuestionCount) {
    MakeStatusList(state);
    state.NextQuestion = 1;
  } else {
    state.NextQuestion = answered + 1;
  }
}

PlayerRecord RecordOfState(const GameState& state, std::string_view user_name,
                           std::string_view today, std::string_view reserved_text) {
  PlayerRecord record;
  record.Name = user_name;
  record.Date = today;
  record.DayCount = static_cast<int16_t>(state.PlayedToday);
  record.ReservedText = reserved_text;
  record.Statuses.reserve(static_cast<size_t>(state.QuestionCount));
  for (int n = 1; n <= state.QuestionCount; ++n) record.Statuses.push_back(StatusOfEntry(state, n));
  return record;
}

void WriteReturningPlayerFile(const PlayerFileSource& file, const GameState& state,
                              std::string_view user_name, std::string_view today,
                              PlayerFileSink& sink) {
  PlayerFileReader reader(file, state.QuestionCount);
  std::string out;  // records written anew, not yet handed on
  PlayerRecord record;
  bool replaced = false;
  while (reader.Next(record)) {
    std::string_view written = WrittenWithCount(reader, record, state.QuestionCount);
    if (record.Name != user_name && !written.empty()) {
      WriteOut(sink, out);
      sink.CopyOld(reader.record_offset(), static_cast<int64_t>(written.size()));
      continue;
    }
    if (record.Name == user_name) {
      AppendPlayerRecord(out, RecordOfState(state, user_name, today, record.ReservedText),
                         state.QuestionCount);
      replaced = true;
    } else {
      AppendPlayerRecord(out, record, state.QuestionCount);
    }
    if (out.size() >= kWritePiece) WriteOut(sink, out);
  }
  if (!replaced) {
    AppendPlayerRecord(out, RecordOfState(state, user_name, today, ""), state.QuestionCount);
  }
  WriteOut(sink, out);
}

void WriteNewPlayerFile(const PlayerFileSource& file, const GameState& state,
                        std::string_view user_name, std::string_view today, PlayerFileSink& sink) {
  int64_t read = 0;          // bytes of the old file read so far
  std::optional<char> last;  // the last byte of the old file up to a Ctrl-Z
  // Each piece is copied as it is read, up to a Ctrl-Z, after which the reader takes no more.
  auto copying = [&](std::string& window, size_t most) {
    size_t before = window.size();
    if (!file(window, most)) return false;
    std::string_view piece = std::string_view(window).substr(before);
    std::string_view kept = piece.substr(0, piece.find(kCtrlZ));
    if (!kept.empty()) {
      sink.CopyOld(read, static_cast<int64_t>(kept.size()));
      last = kept.back();
    }
    read += static_cast<int64_t>(piece.size());
    return true;
  };
  PlayerFileReader reader(copying, state.QuestionCount);
  PlayerRecord record;
  while (reader.Next(record)) {
  }
  std::string out;
  if (last && *last != '\n' && *last != '\r') out += "\r\n";
  AppendPlayerRecord(out, RecordOfState(state, user_name, today, ""), state.QuestionCount);
  sink.Write(out);
}

}  // namespace mq::game

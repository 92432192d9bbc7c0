#include "game/player_update.h"

#include <algorithm>

#include "game/score.h"
#include "machine/failure.h"

namespace mq::game {

namespace {

constexpr char kCtrlZ = 26;

const PlayerRecord* FirstRecordOf(const std::vector<PlayerRecord>& records,
                                  std::string_view user_name) {
  for (const PlayerRecord& record : records) {
    if (record.Name == user_name) return &record;
  }
  return nullptr;
}

// Tallies the answered run, from entry 1 up to the first empty entry; gives its length.
int TallyAnsweredRun(GameState& state) {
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
  if (static_cast<size_t>(n) >= state.QuestionStatus.size()) return Status::kUnanswered;
  const std::string& text = state.QuestionStatus[static_cast<size_t>(n)];
  std::optional<Status> status = StatusOfText(text);
  if (!status) {
    throw machine::Failure(machine::err::kTypeMismatch, 0,
                           "The status of question " + std::to_string(n) + " is \"" + text + "\"");
  }
  return *status;
}

}  // namespace

std::string StoredPlayerName(std::string_view user_name) {
  std::string name(user_name);
  std::replace(name.begin(), name.end(), '"', '\'');
  return name;
}

void StartFromRecords(GameState& state, const std::vector<PlayerRecord>& records,
                      std::string_view user_name, std::string_view today) {
  MakeStatusList(state);
  state.PlayedToday = 0;
  state.PlayerFound = false;
  state.CorrectCount = state.IncorrectCount = state.Score = 0;
  state.NextQuestion = 1;
  const PlayerRecord* record = FirstRecordOf(records, user_name);
  if (record == nullptr) return;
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

std::string ReturningPlayerFile(const std::vector<PlayerRecord>& records, const GameState& state,
                                std::string_view user_name, std::string_view today) {
  std::string out;
  out.reserve(records.size() * (64 + 12 * static_cast<size_t>(state.QuestionCount)));
  bool replaced = false;
  for (const PlayerRecord& record : records) {
    if (record.Name != user_name) {
      AppendPlayerRecord(out, record, state.QuestionCount);
      continue;
    }
    AppendPlayerRecord(out, RecordOfState(state, user_name, today, record.ReservedText),
                       state.QuestionCount);
    replaced = true;
  }
  if (!replaced) {
    AppendPlayerRecord(out, RecordOfState(state, user_name, today, ""), state.QuestionCount);
  }
  return out;
}

std::string NewPlayerFile(std::string_view old_bytes, const GameState& state,
                          std::string_view user_name, std::string_view today) {
  std::string out(old_bytes.substr(0, old_bytes.find(kCtrlZ)));
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
  AppendPlayerRecord(out, RecordOfState(state, user_name, today, ""), state.QuestionCount);
  return out;
}

}  // namespace mq::game

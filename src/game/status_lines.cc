#include "game/status_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

namespace mq::game {

namespace {

// The lines are compared eight bytes at a time, as little-endian words.
static_assert(std::endian::native == std::endian::little);

constexpr std::string_view kEmptyLine = "\"\"\r\n";
constexpr std::string_view kCorrectLine = "\"CORRECT\"\r\n";
constexpr std::string_view kIncorrectLine = "\"INCORRECT\"\r\n";
constexpr size_t kLongestLine = kIncorrectLine.size();

// The bytes of `text` as a little-endian word, as a load of them gives it.
constexpr uint64_t Word(std::string_view text) {
  uint64_t word = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    word |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  return word;
}

uint64_t Load(const char* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The status of the `length` bytes at `line` when they are a status line as the game writes
// it. Reads 16 bytes whatever the length, in whole words, and decides without a branch on the
// kind of line (the kinds follow each other as the answers do, in no order): the comparisons are
// joined as numbers, not as conditions.
std::optional<Status> WrittenStatusAt(const char* line, size_t length) {
  auto all = [](std::initializer_list<bool> conditions) {
    unsigned joined = 1;
    for (bool condition : conditions) joined &= static_cast<unsigned>(condition);
    return joined;
  };
  uint64_t head = Load(line), from_3 = Load(line + 3), from_5 = Load(line + 5);
  unsigned empty = all({length == kEmptyLine.size(), (head & 0xffffffff) == Word(kEmptyLine)});
  unsigned correct = all({length == kCorrectLine.size(), head == Word(kCorrectLine.substr(0, 8)),
                          from_3 == Word(kCorrectLine.substr(3))});
  unsigned incorrect =
      all({length == kIncorrectLine.size(), head == Word(kIncorrectLine.substr(0, 8)),
           from_5 == Word(kIncorrectLine.substr(5))});
  if ((empty | correct | incorrect) == 0) return std::nullopt;
  return correct != 0     ? Status::kCorrect
         : incorrect != 0 ? Status::kIncorrect
                          : Status::kUnanswered;
}

// The same for a line that may stand at the very end of the text.
std::optional<Status> WrittenStatusOf(std::string_view line) {
  if (line == kEmptyLine) return Status::kUnanswered;
  if (line == kCorrectLine) return Status::kCorrect;
  if (line == kIncorrectLine) return Status::kIncorrect;
  return std::nullopt;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Runs of empty lines (most of a file with many questions: the ones not yet answered) are taken
// two lines at a time, the other lines one by one. The statuses are gathered in a local block
// first: a store through the vector would make the compiler read its pointers again after every
// status.
size_t TakeWrittenStatusLines(std::string_view text, std::vector<Status>& out) {
  constexpr uint64_t kTwoEmptyLines = Word(kEmptyLine) | Word(kEmptyLine) << 32;
  const char* bytes = text.data();
  Status block[512];
  size_t in_block = 0;
  size_t start = 0, last_start = 0;  // of the line to look at, and of the line taken last
  auto take = [&](Status status, size_t length) {
    block[in_block++] = status;
    if (in_block == std::size(block)) {
      out.insert(out.end(), block, block + in_block);
      in_block = 0;
    }
    last_start = std::exchange(start, start + length);
  };
  bool stopped = false;
  while (!stopped && start + 16 <= text.size()) {
    uint64_t head = Load(bytes + start);
    if (head == kTwoEmptyLines) {
      take(Status::kUnanswered, kEmptyLine.size());
      take(Status::kUnanswered, kEmptyLine.size());
      continue;
    }
    char kind = bytes[start + 1];
    size_t length = kind == 'C'   ? kCorrectLine.size()
                    : kind == 'I' ? kIncorrectLine.size()
                                  : kEmptyLine.size();
    std::optional<Status> status = WrittenStatusAt(bytes + start, length);
    stopped = !status;
    if (!stopped) take(*status, length);
  }
  while (!stopped) {
    size_t end = text.find('\n', start);
    bool short_line = end != std::string_view::npos && end - start < kLongestLine;
    std::optional<Status> status =
        short_line ? WrittenStatusOf(text.substr(start, end + 1 - start)) : std::nullopt;
    stopped = !status;
    if (!stopped) take(*status, end + 1 - start);
  }
  out.insert(out.end(), block, block + in_block);
  // Every line taken but the last is followed by a status line; the last one by what follows.
  bool followed = start + 1 < text.size() && bytes[start] == '"' && !IsDigit(bytes[start + 1]);
  if (start > 0 && !followed) {
    out.pop_back();
    start = last_start;
  }
  return start;
}

}  // namespace mq::game

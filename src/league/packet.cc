/*
 * Writes league packets and reads them back, both sides keeping a running CRC-32 over the lines.
 * The writer emits the header when constructed, then takes rows, then Finish closes the packet.
 * The reader is a state machine: Feed cuts the bytes into lines, TakeLine sums them, and Judge
 * checks each by the current mode. A bad line does not end the reading but turns it to skipping,
 * so that the checksum line can settle whether the bytes were damaged. The caller must end with
 * Finish, or a packet cut short gets no verdict.
 */
#include "league/packet.h"

#include <algorithm>
#include <array>

#include "game/score.h"
#include "league/league_config.h"
#include "league/packet_fields.h"

namespace mq::league {

namespace {

// A threshold, not a limit: the buffer is handed on once it reaches this size, so a piece can be
// longer by part of a line.
constexpr size_t kWritePiece = 64 * 1024;
constexpr std::string_view kChecksumKey = "crc32";
constexpr std::string_view kChecksumStart = "crc32 ";  // the key and its blank
// Eighteen digits stay below 10^18, which fits uint64_t, so reading a sequence cannot overflow.
constexpr size_t kSequenceDigits = 18;

using Fault = std::optional<std::string>;

std::string Quoted(std::string_view word) {
  return "\"" + std::string(word) + "\"";
}

// Like the other Take functions, gives nullopt when the word is accepted and stored, else the
// reason, to which Judge adds the line number.
Fault TakeKind(PacketHeader& h, std::string_view word) {
  if (word == "scores") {
    h.kind = PacketKind::kScores;
  } else if (word == "standings") {
    h.kind = PacketKind::kStandings;
  } else {
    return "the kind " + Quoted(word) + " is neither scores nor standings";
  }
  return std::nullopt;
}

Fault TakeName(std::string& into, std::string_view word, std::string_view what) {
  std::optional<std::string> text = UnquotedText(word);
  if (!text || !IsPrintableName(*text)) {
    return std::string(what) + " is no quoted text of 1 to 40 printable ASCII characters";
  }
  into = *text;
  return std::nullopt;
}

Fault TakeAddress(FtnAddress& into, std::string_view word, std::string_view what) {
  std::optional<FtnAddress> address = ParseFtnAddress(word);
  if (!address) return std::string(what) + " " + Quoted(word) + " is no FTN address";
  into = *address;
  return std::nullopt;
}

Fault TakeSequence(PacketHeader& h, std::string_view word) {
  std::optional<uint64_t> value = WholeNumber(word, kSequenceDigits);
  if (!value || *value == 0) return "the sequence " + Quoted(word) + " is no number from 1 up";
  h.sequence = *value;
  return std::nullopt;
}

Fault TakeTime(PacketHeader& h, std::string_view word) {
  if (!IsPacketTime(word)) return "the time " + Quoted(word) + " is no yyyy-mm-ddThh:mm:ss+hh:mm";
  // Copied into the header's own string: the word is a view into the reader's line buffer, which
  // is cleared after the line.
  h.time = word;
  return std::nullopt;
}

Fault TakeQuestions(PacketHeader& h, std::string_view word) {
  if (!IsLowerHex(word, 64)) {
    return "the question file's fingerprint " + Quoted(word) + " is no 64 hex digits";
  }
  h.questions = word;
  return std::nullopt;
}

struct HeaderField {
  std::string_view key;
  Fault (*take)(PacketHeader&, std::string_view);
};

// The order here is the order the lines must have in a packet, and header_field_ walks it by
// index. The PacketWriter constructor writes the same order, so the two change together.
constexpr std::array<HeaderField, 7> kHeaderFields = {{
    {"kind", TakeKind},
    {"league",
     [](PacketHeader& h, std::string_view w) { return TakeName(h.league, w, "the league"); }},
    {"from",
     [](PacketHeader& h, std::string_view w) { return TakeAddress(h.from, w, "the sender"); }},
    {"board",
     [](PacketHeader& h, std::string_view w) { return TakeName(h.board, w, "the board"); }},
    {"sequence", TakeSequence},
    {"time", TakeTime},
    {"questions", TakeQuestions},
}};

Fault TakePlayerName(std::string& into, std::string_view word) {
  std::optional<std::string> text = UnquotedText(word);
  if (!text) return std::string("the player's name is no quoted text");
  // The length is that of the decoded text: 60 bytes that are all escaped take 240 characters plus
  // the quotes, still well inside kLongestLine.
  if (text->empty() || text->size() > kLongestPlayerName) {
    return "a player's name of " + std::to_string(text->size()) + " bytes (1 to 60 fit)";
  }
  if (!IsPlayerName(*text)) return "the name " + QuotedText(*text) + " holds a control character";
  into = std::move(*text);
  return std::nullopt;
}

Fault TakeCount(int& into, std::string_view word, std::string_view what) {
  // Five digits at most, so the value fits an int before the limit is even tested.
  std::optional<uint64_t> value = WholeNumber(word, 5);
  if (!value || *value > kMostAnswered) {
    return std::string(what) + " " + Quoted(word) + " is no number from 0 to 32767";
  }
  into = static_cast<int>(*value);
  return std::nullopt;
}

// The counts of a row agree with each other as the game's own would.
Fault CheckTally(const PacketRow& row) {
  // Tested first, so that the wrong count passed to ScoreOf below is never negative.
  if (row.right > row.answered) {
    return std::to_string(row.right) + " right of " + std::to_string(row.answered) + " answered";
  }
  int score = game::ScoreOf(row.right, row.answered - row.right);
  if (row.score != score) {
    return "the score " + std::to_string(row.score) + " is not that of " +
           std::to_string(row.right) + " right of " + std::to_string(row.answered) + " (" +
           std::to_string(score) + ")";
  }
  return std::nullopt;
}

}  // namespace

bool IsPlayerName(std::string_view name) {
  // Without the cast, a platform with signed char would see CP437 letters from 0x80 up as
  // negative, and so as control characters.
  auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  return !name.empty() && name.size() <= kLongestPlayerName &&
         std::none_of(name.begin(), name.end(), control);
}

// The fields are written as given, without the reader's checks. They stay in the buffer until it
// fills a piece or Finish is called.
PacketWriter::PacketWriter(const PacketHeader& header, Sink sink)
    : kind_(header.kind), sink_(std::move(sink)) {
  Line(std::string(kPacketMagic) + " " + std::to_string(kPacketVersion));
  Line(std::string("kind ") + (kind_ == PacketKind::kScores ? "scores" : "standings"));
  Line("league " + QuotedText(header.league));
  Line("from " + FormatFtnAddress(header.from));
  Line("board " + QuotedText(header.board));
  Line("sequence " + std::to_string(header.sequence));
  Line("time " + header.time);
  Line("questions " + header.questions);
}

void PacketWriter::Row(const PacketRow& row) {
  std::string line = "row " + QuotedText(row.name) + " " + std::to_string(row.answered) + " " +
                     std::to_string(row.right) + " " + std::to_string(row.score) + " " +
                     row.last_played;
  if (kind_ == PacketKind::kStandings) {
    line += " " + FormatFtnAddress(row.board_address) + " " + QuotedText(row.board);
  }
  Line(line);
  ++rows_;
}

// Call once, after the last row. The end line goes through Line and is summed; the checksum line
// is put in the buffer directly, because the sum covers only the bytes before it.
void PacketWriter::Finish() {
  Line("end " + std::to_string(rows_));
  buffer_ += std::string(kChecksumKey) + " " + Hex8(crc_.value()) + "\r\n";
  Flush();
}

void PacketWriter::Line(const std::string& line) {
  size_t start = buffer_.size();
  buffer_ += line;
  buffer_ += "\r\n";
  // Summed with its CR LF, and before Flush, which empties the buffer the view points into.
  crc_.Add(std::string_view(buffer_).substr(start));
  if (buffer_.size() >= kWritePiece) Flush();
}

void PacketWriter::Flush() {
  // The sink's view is good only during the call, as the buffer is cleared right after.
  if (!buffer_.empty()) sink_(buffer_);
  buffer_.clear();
}

PacketReader::PacketReader(RowSink rows, bool one_packet)
    : row_sink_(std::move(rows)), one_packet_(one_packet) {}

size_t PacketReader::Feed(std::string_view bytes) {
  size_t taken = 0;
  while (taken < bytes.size()) {
    if (mode_ == Mode::kOver) {
      // The count tells the caller where the next packet starts in these bytes.
      if (!one_packet_) return taken;
      // An earlier fault is kept. A packet found whole can still turn bad here, so ask whole()
      // only after all the bytes have been fed.
      if (fault_ == PacketFault::kNone) {
        fault_ = PacketFault::kBadLine;
        fault_detail_ =
            "line " + std::to_string(line_number_ + 1) + ": bytes after the checksum line";
      }
      return bytes.size();
    }
    std::string_view rest = bytes.substr(taken);
    size_t newline = rest.find('\n');
    size_t piece = newline == std::string_view::npos ? rest.size() : newline + 1;
    taken += piece;
    if (discarding_) {
      // The skipped rest still counts in the sum; otherwise a packet with an overlong line would
      // be reported as damaged instead of badly written.
      crc_.Add(rest.substr(0, piece));
      discarding_ = newline == std::string_view::npos;
      continue;
    }
    // Holds a line that is spread over several Feed calls until its line feed comes.
    partial_.append(rest.substr(0, piece));
    if (newline != std::string_view::npos) {
      TakeLine(partial_);
      partial_.clear();
    } else if (partial_.size() > kLongestLine) {
      TooLong(partial_);
      partial_.clear();
      discarding_ = true;
    }
  }
  return taken;
}

// A last line without its line feed is still in partial_ and was never judged, so even a complete
// checksum line lacking it counts as cut short, as does empty input.
void PacketReader::Finish() {
  if (mode_ == Mode::kOver) return;
  End(PacketFault::kCutShort);
}

void PacketReader::TooLong(std::string_view bytes) {
  ++line_number_;
  crc_.Add(bytes);
  BadLine("line " + std::to_string(line_number_) + " is longer than " +
          std::to_string(kLongestLine) + " bytes");
}

void PacketReader::TakeLine(std::string_view line_with_end) {
  // The extra byte is the line feed; a CR counts towards the 1024. TooLong does its own counting
  // and summing, hence the return before either is done here.
  if (line_with_end.size() > kLongestLine + 1) return TooLong(line_with_end);
  ++line_number_;
  std::string_view line = line_with_end.substr(0, line_with_end.size() - 1);
  // A line ending in LF alone reads the same, but the sum is taken over the bytes as they came, so
  // a packet whose line ends were converted fails its checksum.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  bool checksum_line = line.starts_with(kChecksumStart);
  if (checksum_line && mode_ != Mode::kFirstLine) {
    // The early checksum line is noted as a bad line, then still checked: a wrong sum is reported
    // as damage, a right one as this bad line.
    if (mode_ == Mode::kHeader || mode_ == Mode::kRows) {
      BadLine("line " + std::to_string(line_number_) + ": the checksum line before the end line");
    }
    return ChecksumLine(line);
  }
  crc_.Add(line_with_end);
  Judge(line);
}

void PacketReader::Judge(std::string_view line) {
  if (mode_ == Mode::kSkipping) return;
  std::optional<std::vector<std::string_view>> words = LineWords(line);
  if (mode_ == Mode::kFirstLine) {
    std::optional<uint64_t> version;
    if (words && words->size() == 2 && (*words)[0] == kPacketMagic) {
      version = WholeNumber((*words)[1], 9);
    }
    if (!version) return End(PacketFault::kNotAPacket);
    if (*version != kPacketVersion) {
      // Ends at once, without looking for a checksum, since another version's later lines need not
      // follow these rules.
      return End(PacketFault::kOtherVersion, "format version " + std::to_string(*version));
    }
    mode_ = Mode::kHeader;
    return;
  }
  Fault fault;
  // An empty line gives no words, so this test also guards every use of the first word below.
  if (!words || words->empty()) {
    fault = "not a line of league words (printable ASCII, single blanks, closed quotes)";
  } else if (mode_ == Mode::kHeader) {
    fault = HeaderLine(*words);
  } else if (mode_ == Mode::kRows && (*words)[0] == "row") {
    fault = RowLine(*words);
  } else if (mode_ == Mode::kRows && (*words)[0] == "end") {
    fault = EndLine(*words);
  } else {
    fault = Quoted((*words)[0]) + " where " +
            (mode_ == Mode::kRows ? "a row or the end line" : "the checksum line") + " belongs";
  }
  if (fault) BadLine("line " + std::to_string(line_number_) + ": " + *fault);
}

Fault PacketReader::HeaderLine(const std::vector<std::string_view>& words) {
  const HeaderField& field = kHeaderFields[header_field_];
  if (words[0] != field.key) {
    return Quoted(words[0]) + " where the " + std::string(field.key) + " line belongs";
  }
  if (words.size() != 2) return "the " + std::string(field.key) + " line holds one word";
  if (Fault fault = field.take(header_, words[1])) return fault;
  // The seventh field opens the rows. By then the kind is known, on which the shape of a row
  // depends.
  if (++header_field_ == kHeaderFields.size()) mode_ = Mode::kRows;
  return std::nullopt;
}

Fault PacketReader::RowLine(const std::vector<std::string_view>& words) {
  bool standings = header_.kind == PacketKind::kStandings;
  // The counts include the word "row" itself; the message leaves it out.
  if (words.size() != (standings ? 8u : 6u)) {
    return std::string("a row of ") + std::to_string(words.size() - 1) + " fields (" +
           (standings ? "7" : "5") + " belong in " + (standings ? "standings" : "scores") + ")";
  }
  // Tested before the row is counted, so the eleventh row is the one refused. The text says ten in
  // words and must follow kStandingsRows.
  if (standings && rows_ == kStandingsRows) return std::string("more than ten rows in standings");
  // One row object is reused, so a sink that keeps a row must copy it. A fault returns before the
  // sink is called, so a half-filled row is not handed on.
  PacketRow& row = row_;
  if (Fault f = TakePlayerName(row.name, words[1])) return f;
  if (Fault f = TakeCount(row.answered, words[2], "the answered count")) return f;
  if (Fault f = TakeCount(row.right, words[3], "the right count")) return f;
  std::optional<uint64_t> score = WholeNumber(words[4], 3);
  if (!score) return "the score " + Quoted(words[4]) + " is no number";
  row.score = static_cast<int>(*score);
  if (Fault f = CheckTally(row)) return f;
  if (!IsGameDate(words[5])) return "the date " + Quoted(words[5]) + " is no mm-dd-yyyy";
  row.last_played = words[5];
  if (standings) {
    if (Fault f = TakeAddress(row.board_address, words[6], "the player's board")) return f;
    if (Fault f = TakeName(row.board, words[7], "the player's board name")) return f;
  } else {
    row.board_address = header_.from;
    row.board = header_.board;
  }
  ++rows_;
  if (row_sink_) row_sink_(row);
  return std::nullopt;
}

Fault PacketReader::EndLine(const std::vector<std::string_view>& words) {
  std::optional<uint64_t> count = words.size() == 2 ? WholeNumber(words[1], 12) : std::nullopt;
  if (!count) return std::string("the end line holds no row count");
  // Catches a packet written with a wrong count, which a matching checksum would not show.
  if (*count != rows_) {
    return "the end line says " + std::to_string(*count) + " rows, the packet holds " +
           std::to_string(rows_);
  }
  mode_ = Mode::kChecksum;
  return std::nullopt;
}

void PacketReader::ChecksumLine(std::string_view line) {
  std::string_view value = line.substr(kChecksumStart.size());
  // The sum is judged before any bad line, because damage may be what made the line bad. The value
  // must be exactly eight lower-case digits with nothing after them.
  if (!IsLowerHex(value, 8) || Hex8(crc_.value()) != value) return End(PacketFault::kBadChecksum);
  checksum_ = crc_.value();
  if (mode_ == Mode::kSkipping) return End(PacketFault::kBadLine, pending_bad_line_);
  End(PacketFault::kNone);
}

void PacketReader::BadLine(const std::string& why) {
  if (mode_ == Mode::kFirstLine) return End(PacketFault::kNotAPacket);
  // Keeps the first reason; later lines may be wrong only as a result of it.
  if (mode_ == Mode::kSkipping) return;
  pending_bad_line_ = why;
  mode_ = Mode::kSkipping;
}

void PacketReader::End(PacketFault fault, std::string detail) {
  mode_ = Mode::kOver;
  fault_ = fault;
  fault_detail_ = std::move(detail);
}

// Ask only once the reading is over: until then the fault is still kNone and the text would be
// "whole".
std::string FaultText(const PacketReader& reader) {
  switch (reader.fault()) {
    case PacketFault::kNone:
      return "whole";
    case PacketFault::kNotAPacket:
      return "not a league packet";
    case PacketFault::kOtherVersion:
      return reader.fault_detail() + ", where this board reads version " +
             std::to_string(kPacketVersion);
    case PacketFault::kCutShort:
      return "cut short: the bytes end before the checksum line";
    case PacketFault::kBadChecksum:
      return "bad checksum: the packet was damaged on the way";
    case PacketFault::kBadLine:
      return reader.fault_detail();
  }
  return "";
}

}  // namespace mq::league

#pragma once
// The league's packets: a board's standings for the hub ("scores"), and the league's top ten
// that the hub sends back to every member ("standings"). Text, lines ending CR LF, every field
// checked on reading (see packet_fields.h for words and quoted texts):
//
//   MARBLEQ-LEAGUE 1                           the format and its version
//   kind scores                                or: kind standings
//   league "Marble League"
//   from 21:1/101                              the sending board
//   board "The Rusty Marble"                   its name
//   sequence 20261221103000                    grows with every packet the board sends
//   time 2026-12-21T10:30:00+01:00             when it was written
//   questions 5e88...(64 hex digits)           SHA-256 of the board's MARBLEQ.DAT
//   row "John Smith" 12 9 75 12-21-2026        name, answered, right, score, last date played;
//                                              in standings also the player's board's address
//                                              and name: ... 12-21-2026 21:1/101 "The Rusty Marble"
//   end 2                                      the number of rows
//   crc32 1a2b3c4d                             CRC-32 of every byte before this line
//
// The checksum guards against damage on the way, not against forgery: packets are taken only from
// the mailer's secure inbound, from a board the league knows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/crc32.h"
#include "league/ftn_address.h"

namespace mq::league {

inline constexpr int kPacketVersion = 1;
inline constexpr std::string_view kPacketMagic = "MARBLEQ-LEAGUE";
inline constexpr size_t kLongestLine = 1024;
inline constexpr size_t kLongestPlayerName = 60;
inline constexpr size_t kStandingsRows = 10;  // the league's top ten
inline constexpr int kMostAnswered = 32767;   // a question file's highest count

enum class PacketKind { kScores, kStandings };

struct PacketHeader {
  PacketKind kind = PacketKind::kScores;
  std::string league;
  FtnAddress from;
  std::string board;
  uint64_t sequence = 0;
  std::string time;       // yyyy-mm-ddThh:mm:ss+hh:mm
  std::string questions;  // 64 hex digits
};

struct PacketRow {
  std::string name;  // as the player file holds it (CP437)
  int answered = 0;
  int right = 0;
  int score = 0;
  std::string last_played;  // mm-dd-yyyy
  // The player's board: in standings the row names it, in scores it is the sender.
  FtnAddress board_address;
  std::string board;
};

// 1 to 60 bytes without a control character: a name a packet carries.
bool IsPlayerName(std::string_view name);

// Writes a packet a line at a time to `sink`, in pieces.
class PacketWriter {
 public:
  using Sink = std::function<void(std::string_view bytes)>;
  PacketWriter(const PacketHeader& header, Sink sink);
  void Row(const PacketRow& row);
  // The end and checksum lines; then everything is handed to the sink.
  void Finish();

 private:
  void Line(const std::string& line);
  void Flush();

  PacketKind kind_;
  Sink sink_;
  std::string buffer_;
  Crc32 crc_;
  uint64_t rows_ = 0;
};

// What is wrong with a packet, in the order the reading finds it.
enum class PacketFault {
  kNone,
  kNotAPacket,    // the first line is not that of a league packet
  kOtherVersion,  // another version of the format
  kCutShort,      // the bytes end before the checksum line
  kBadChecksum,   // the checksum line does not match the bytes before it
  kBadLine,       // a line or field that breaks the format, in a packet that arrived whole
};

// Reads a packet from its bytes, given a piece at a time: each line is checked as it comes and
// each row handed to `rows` (before the checksum is known: take a packet's rows only once a
// reading has found it whole). After a bad line the reading goes on to the checksum line, so that
// a packet damaged on the way is told apart from one written wrong.
class PacketReader {
 public:
  using RowSink = std::function<void(const PacketRow& row)>;
  // `one_packet`: bytes after the checksum line are a bad line; else they are left unread (a
  // file of several packets in turn).
  explicit PacketReader(RowSink rows = {}, bool one_packet = true);

  // Takes bytes; gives how many it took, fewer than given only once the reading is over.
  size_t Feed(std::string_view bytes);
  // The bytes end here.
  void Finish();

  bool over() const { return mode_ == Mode::kOver; }
  bool whole() const { return over() && fault_ == PacketFault::kNone; }
  PacketFault fault() const { return fault_; }
  // What the fault is, with its line: "line 9: the score 80 is not 9 right of 12 (75)".
  const std::string& fault_detail() const { return fault_detail_; }
  const PacketHeader& header() const { return header_; }
  uint64_t rows() const { return rows_; }
  uint32_t checksum() const { return checksum_; }

 private:
  enum class Mode { kFirstLine, kHeader, kRows, kChecksum, kSkipping, kOver };

  void TakeLine(std::string_view line_with_end);
  void TooLong(std::string_view bytes);
  void Judge(std::string_view line);
  std::optional<std::string> HeaderLine(const std::vector<std::string_view>& words);
  std::optional<std::string> RowLine(const std::vector<std::string_view>& words);
  std::optional<std::string> EndLine(const std::vector<std::string_view>& words);
  void ChecksumLine(std::string_view line);
  void BadLine(const std::string& why);
  void End(PacketFault fault, std::string detail = "");

  RowSink row_sink_;
  bool one_packet_;
  Mode mode_ = Mode::kFirstLine;
  size_t header_field_ = 0;
  std::string partial_;
  bool discarding_ = false;  // the rest of a line too long to hold is skipped
  uint64_t line_number_ = 0;
  Crc32 crc_;
  PacketHeader header_;
  PacketRow row_;
  uint64_t rows_ = 0;
  uint32_t checksum_ = 0;
  PacketFault fault_ = PacketFault::kNone;
  std::string fault_detail_;
  std::string pending_bad_line_;  // the first bad line's detail, while looking for the checksum
};

// The text of a fault for the league log.
std::string FaultText(const PacketReader& reader);

}  // namespace mq::league

/*
 * Weighs a packet's header against this board's configuration and words the reason when it does
 * not fit. The tests run in a fixed order and the first that fails is the one reported, so a
 * packet wrong in several ways gets a single reason. The board's role as hub or member picks both
 * the kind wanted and how the sender is tested.
 */
#include "league/packet_judge.h"

#include "machine/text.h"

namespace mq::league {

namespace {

std::string_view KindName(PacketKind kind) {
  return kind == PacketKind::kScores ? "scores" : "standings";
}

// Subtracts '0' from each character without testing it, so the span must hold digits; a text that
// ends early gives the number read so far.
int Number(std::string_view text, size_t at, size_t digits) {
  int value = 0;
  for (size_t i = at; i < at + digits && i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

std::optional<std::string> RefusalOf(const PacketHeader& header, const LeagueConfig& config,
                                     std::string_view questions, uint64_t held) {
  if (!machine::EqualsIgnoreCase(header.league, config.league)) {
    return "of the league \"" + header.league + "\", not this board's \"" + config.league + "\"";
  }
  PacketKind wanted = config.IsHub() ? PacketKind::kScores : PacketKind::kStandings;
  if (header.kind != wanted) {
    return std::string("a packet of ") + std::string(KindName(header.kind)) + ", where " +
           (config.IsHub() ? "the hub takes scores" : "a member takes standings");
  }
  std::string from = FormatFtnAddress(header.from);
  if (config.IsHub() && !config.IsMember(header.from)) {
    return "from " + from + ", which is no member of the league";
  }
  if (!config.IsHub() && header.from != config.hub) {
    return "from " + from + ", which is not the league's hub " + FormatFtnAddress(config.hub);
  }
  if (header.questions != questions) {
    return "asks another question file (fingerprint " + header.questions.substr(0, 16) +
           "..., this board's " + std::string(questions.substr(0, 16)) + "...)";
  }
  // An equal sequence is refused too: with 5 held, 5 is turned away and 6 taken. With nothing held
  // the bar is 0, so a first packet needs at least 1.
  if (header.sequence <= held) return ReplayRefusal(header, held);
  return std::nullopt;
}

std::string ReplayRefusal(const PacketHeader& header, uint64_t held) {
  return "sequence " + std::to_string(header.sequence) + " from " + FormatFtnAddress(header.from) +
         " is not newer than the " + std::to_string(held) + " held: a replay or a duplicate";
}

// The fields sit at fixed places: 2031-04-09T18:05:30+02:00 has its month at 5 and its hour at 11.
machine::DateTime DateTimeOfPacketTime(std::string_view time) {
  machine::DateTime t;
  t.year = Number(time, 0, 4);
  t.month = Number(time, 5, 2);
  t.day = Number(time, 8, 2);
  t.hour = Number(time, 11, 2);
  t.minute = Number(time, 14, 2);
  t.second = Number(time, 17, 2);
  return t;
}

}  // namespace mq::league

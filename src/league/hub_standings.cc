/*
 * Keeps the hub's file of packets: one packet per board in ascending address order, then the
 * standings made from them. ReadHeldStandings checks the file and lists its boards;
 * WriteHeldStandings takes that list, walks the old file a second time in step with it, merges in
 * the newer packets and ends with fresh standings. The rows of the packets that go into the new
 * file also feed the top ten, so the standings match the boards written before them.
 */
#include "league/hub_standings.h"

#include "league/league_rows.h"
#include "league/packet_file.h"
#include "machine/dos_files.h"
#include "machine/failure.h"

namespace mq::league {

namespace {

// A standings packet is ten rows and a header: anything longer is no standings to keep.
constexpr size_t kLargestStandings = 16 * 1024;

[[noreturn]] void Damaged(const std::string& path, const std::string& why) {
  throw machine::Failure(
      machine::err::kInputPastEnd, 0,
      "the league's standings " + path + " are damaged: " + why + "; the file is left as it is");
}

// The board packets must come in the order of their addresses, the standings last.
void CheckOrder(const std::string& path, const HeldStandings& held, const PacketHeader& header) {
  // A sequence other than 0 is the sign that the standings were already read.
  if (held.standings_sequence != 0) Damaged(path, "a packet after the standings");
  if (header.kind == PacketKind::kStandings) return;
  // Strictly ascending, so a board that appears twice is refused too; the merge in
  // WriteHeldStandings relies on this order.
  if (!held.boards.empty() && !(held.boards.back().board < header.from)) {
    Damaged(path, "the packet of " + FormatFtnAddress(header.from) + " out of order");
  }
}

// Copies one packet of `stream` to `out` (when given), its rows to `top` (when given).
void CopyPacket(PacketStream& stream, const std::string& path, machine::FileReplacer* out,
                LeagueTopTen* top) {
  PacketReader reader(
      [top](const PacketRow& row) {
        if (top) top->Offer(row);
      },
      false);
  auto bytes = [out](std::string_view piece) {
    if (out) out->Write(piece);
  };
  // The caller expects a packet here, so the end of the stream counts as damage as well.
  if (!stream.Next(reader, bytes) || !reader.whole()) Damaged(path, FaultText(reader));
}

}  // namespace

HeldStandings ReadHeldStandings(const std::string& path) {
  HeldStandings held;
  PacketStream stream(path);
  for (;;) {
    PacketReader reader({}, false);
    std::string bytes;
    auto keep = [&bytes](std::string_view piece) {
      // The size is tested before the piece is added, so the text may pass the limit by part of
      // one piece.
      if (bytes.size() <= kLargestStandings) bytes += piece;
    };
    if (!stream.Next(reader, keep)) return held;
    if (!reader.whole()) Damaged(path, FaultText(reader));
    CheckOrder(path, held, reader.header());
    if (reader.header().kind == PacketKind::kScores) {
      held.boards.push_back({reader.header().from, reader.header().sequence});
    } else {
      held.standings_sequence = reader.header().sequence;
      held.standings = std::move(bytes);
    }
  }
}

NewStandings WriteHeldStandings(const std::string& path, const HeldStandings& held,
                                const std::map<FtnAddress, std::string>& newest,
                                const LeagueConfig& config, PacketHeader header,
                                const std::function<void(const FtnAddress&)>& dropped) {
  machine::FileReplacer out(path);
  PacketStream old_file(path);
  LeagueTopTen top;
  NewStandings made;
  auto next_new = newest.begin();
  auto take_new_before = [&](const FtnAddress* board) {
    // Equal addresses count too: with boards 1 and 3 held and 2 and 3 new, the turn of board 3
    // writes new 2 and new 3, and its old packet is then skipped.
    for (; next_new != newest.end() && (!board || next_new->first <= *board); ++next_new) {
      PacketStream packet(next_new->second);
      CopyPacket(packet, next_new->second, &out, &top);
      ++made.boards;
    }
  };
  for (const HeldBoard& board : held.boards) {
    bool replaced = newest.contains(board.board);
    bool member = config.IsMember(board.board);
    take_new_before(&board.board);
    if (!replaced && !member) dropped(board.board);
    bool kept = !replaced && member;
    // A packet that is not kept is still read, with nowhere to go, because the stream must move on
    // to the next board's packet.
    CopyPacket(old_file, path, kept ? &out : nullptr, kept ? &top : nullptr);
    made.boards += kept ? 1 : 0;
  }
  // With no board as a bound, this takes the new packets whose addresses come after the last held
  // one.
  take_new_before(nullptr);
  header.kind = PacketKind::kStandings;
  made.rows = top.rows();
  // The standings go to the file and to the result alike, so the caller gets the same bytes
  // without reading them back.
  PacketWriter writer(header, [&](std::string_view bytes) {
    out.Write(bytes);
    made.bytes += bytes;
  });
  for (const PacketRow& row : made.rows) writer.Row(row);
  writer.Finish();
  // Commit comes last: a failure thrown while copying or writing leaves the function before it.
  out.Commit();
  made.header = header;
  return made;
}

}  // namespace mq::league

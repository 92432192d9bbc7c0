// A league packet comes from another board: any bytes must end the reading in one outcome, the
// same wherever the pieces it comes in end; a packet read whole must be written again by the
// writer line for line, so that nothing the reader takes is lost or changed on its way on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "league/packet.h"

namespace {

using mq::league::PacketReader;
using mq::league::PacketRow;

struct Outcome {
  mq::league::PacketFault fault;
  std::string detail;
  mq::league::PacketHeader header;
  std::vector<PacketRow> rows;
  size_t taken = 0;
};

Outcome ReadInPieces(std::string_view bytes, size_t piece, bool one_packet) {
  Outcome outcome;
  PacketReader reader([&outcome](const PacketRow& row) { outcome.rows.push_back(row); },
                      one_packet);
  for (size_t at = 0; at < bytes.size() && !(reader.over() && !one_packet); at += piece) {
    outcome.taken += reader.Feed(bytes.substr(at, piece));
  }
  reader.Finish();
  if (!reader.over()) __builtin_trap();
  outcome.fault = reader.fault();
  outcome.detail = mq::league::FaultText(reader);
  outcome.header = reader.header();
  return outcome;
}

bool Same(const Outcome& a, const Outcome& b) {
  if (a.fault != b.fault || a.detail != b.detail || a.rows.size() != b.rows.size()) return false;
  for (size_t i = 0; i < a.rows.size(); ++i) {
    if (a.rows[i].name != b.rows[i].name || a.rows[i].score != b.rows[i].score) return false;
  }
  return true;
}

// The lines before the checksum line, each ended by a bare line end.
std::string LinesBeforeTheChecksum(std::string_view bytes) {
  std::string lines(bytes.substr(0, bytes.rfind("crc32 ")));
  for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) {
    lines.erase(at, 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t piece = 1 + data[0] % 64;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  Outcome whole = ReadInPieces(bytes, bytes.size() + 1, true);
  if (!Same(whole, ReadInPieces(bytes, piece, true))) __builtin_trap();
  Outcome first = ReadInPieces(bytes, bytes.size() + 1, false);
  if (first.taken > bytes.size()) __builtin_trap();
  if (whole.fault != mq::league::PacketFault::kNone) return 0;

  std::string written;
  mq::league::PacketWriter writer(whole.header, [&written](std::string_view b) { written += b; });
  for (const PacketRow& row : whole.rows) writer.Row(row);
  writer.Finish();
  if (LinesBeforeTheChecksum(written) != LinesBeforeTheChecksum(bytes)) __builtin_trap();
  return 0;
}

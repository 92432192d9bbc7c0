#include "league/packet_file.h"

namespace mq::league {

namespace {

constexpr size_t kReadPiece = 64 * 1024;

}  // namespace

PacketReader ReadPacketFile(const std::string& path, PacketReader::RowSink rows) {
  PacketReader reader(std::move(rows));
  std::optional<machine::FileReader> file = machine::FileReader::Open(path);
  // A packet refused early is read no further; a whole one is read on, to see what follows.
  for (std::string piece;
       file && (!reader.over() || reader.whole()) && file->ReadInto(piece, kReadPiece);
       piece.clear()) {
    reader.Feed(piece);
  }
  reader.Finish();
  return reader;
}

PacketStream::PacketStream(const std::string& path) : file_(machine::FileReader::Open(path)) {}

bool PacketStream::Next(PacketReader& reader, const BytesSink& bytes) {
  bool began = false;
  while (!reader.over()) {
    if (buffer_.empty() && !(file_ && file_->ReadInto(buffer_, kReadPiece))) {
      if (began) reader.Finish();
      return began;
    }
    began = true;
    size_t taken = reader.Feed(buffer_);
    if (bytes) bytes(std::string_view(buffer_).substr(0, taken));
    buffer_.erase(0, taken);
  }
  return true;
}

}  // namespace mq::league

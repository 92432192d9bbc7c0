#pragma once
// League packets in files: one packet a file in an inbound, or several in turn in the hub's
// LEAGUE.DAT. The bytes are read a piece at a time, so no file is ever held whole.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "league/packet.h"
#include "machine/dos_files.h"

namespace mq::league {

// The file read through as one packet; a missing file is cut short.
PacketReader ReadPacketFile(const std::string& path, PacketReader::RowSink rows = {});

// The packets of a file one after another. Each packet's bytes go to its `bytes` sink as they are
// read, so that a packet is copied on or passed over without being held.
class PacketStream {
 public:
  using BytesSink = std::function<void(std::string_view bytes)>;
  // A missing file holds no packet.
  explicit PacketStream(const std::string& path);

  // The next packet, read whole into `reader` (made with the rows sink wanted, several
  // packets a file); false, reading nothing, when the file has no more bytes.
  bool Next(PacketReader& reader, const BytesSink& bytes = {});

 private:
  std::optional<machine::FileReader> file_;
  std::string buffer_;
};

}  // namespace mq::league

#pragma once
// Where a file for a node goes in a Binkley-style outbound, as binkd reads it:
//   the outbound directory serves its own zone; another zone's is beside it, named after it with
//   "." and the zone in three hex digits (outbound.015);
//   a node's file attaches are listed in NNNNnnnn.flo (net and node in four hex digits each), a
//   point's in NNNNnnnn.pnt/0000pppp.flo;
//   while a mailer (or anyone else) works on a node's files it holds NNNNnnnn.bsy beside them.
// A line "^/full/path" of a .flo sends the file and deletes it once sent.
#include <string>

#include "league/ftn_address.h"

namespace mq::league {

struct OutboundFiles {
  std::string directory;  // where the two files are
  std::string flo;        // the file-attach list, a path in `directory`
  std::string bsy;        // the busy flag, a path in `directory`
};

// The files for `to` in the outbound `outbound` of zone `outbound_zone`.
OutboundFiles OutboundFilesOf(const std::string& outbound, int outbound_zone, const FtnAddress& to);
// The .flo line that sends `path` (a full path) and deletes it once sent.
std::string SendAndDeleteLine(const std::string& path);

}  // namespace mq::league

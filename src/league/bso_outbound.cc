/*
 * Composes the path names of a node's file-attach list and busy flag, and the list's line for one
 * file; it is text work only, and creates nothing on disk.
 */
#include "league/bso_outbound.h"

namespace mq::league {

namespace {

std::string Hex(int value, int digits) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) {
    text[static_cast<size_t>(i)] = kDigits[value & 0xF];
  }
  return text;
}

}  // namespace

OutboundFiles OutboundFilesOf(const std::string& outbound, int outbound_zone,
                              const FtnAddress& to) {
  std::string directory = outbound;
  if (to.zone != outbound_zone) directory += "." + Hex(to.zone, 3);
  std::string node = Hex(to.net, 4) + Hex(to.node, 4);
  std::string name = node;
  // For 2:5020/999.1 the node part is 139c03e7, so the list is 139c03e7.pnt/00000001.flo below the
  // zone's directory.
  if (to.point != 0) {
    directory += "/" + node + ".pnt";
    name = Hex(0, 4) + Hex(to.point, 4);
  }
  return {directory, directory + "/" + name + ".flo", directory + "/" + name + ".bsy"};
}

std::string SendAndDeleteLine(const std::string& path) {
  return "^" + path + "\n";
}

}  // namespace mq::league

// FTN addresses as the configuration and the packets write them, and where a node's files go in
// a Binkley-style outbound.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "league/bso_outbound.h"
#include "league/ftn_address.h"

namespace mq::league {
namespace {

// Each accepted text must also come back unchanged from FormatFtnAddress, so an address has a
// single spelling. That is why a point of 0 is left out and "21:1/101.0" is refused.
TEST(FtnAddressTest, ReadsZoneNetNodeAndPoint) {
  struct Case {
    const char* text;
    std::optional<FtnAddress> address;
  };
  const Case cases[] = {
      {"21:1/101", FtnAddress{21, 1, 101, 0}},
      {"2:5020/999.1", FtnAddress{2, 5020, 999, 1}},
      {"4095:65535/65535.65535", FtnAddress{4095, 65535, 65535, 65535}},
      {"1:0/0", FtnAddress{1, 0, 0, 0}},
      {"0:1/1", std::nullopt},      // no zone 0
      {"4096:1/1", std::nullopt},   // three hex digits at most
      {"1:65536/1", std::nullopt},  // four hex digits at most
      {"21:1/101.0", std::nullopt},
      {"21:01/101", std::nullopt},  // no leading zeros
      {"21:1/101@fsxnet", std::nullopt},
      {"21:1", std::nullopt},
      {"21:1/", std::nullopt},
      {"1/101", std::nullopt},
      {"-21:1/101", std::nullopt},
      {" 21:1/101", std::nullopt},
      {"21:1/101.", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFtnAddress(c.text), c.address) << c.text;
    if (c.address) {
      EXPECT_EQ(FormatFtnAddress(*c.address), c.text);
    }
  }
  // Unlike the text form, the file name form keeps a point of 0, and dashes replace the colon,
  // slash and dot.
  EXPECT_EQ(AddressInFileName({2, 5020, 999, 1}), "2-5020-999-1");
  EXPECT_EQ(AddressInFileName({21, 1, 100, 0}), "21-1-100-0");
}

// Checks the paths for a node in the home zone, in another zone, and for points below either.
TEST(BsoOutboundTest, NodesPointsAndOtherZones) {
  struct Case {
    FtnAddress to;
    std::string directory, flo, bsy;
  };
  // Names are in hex: net 5020 is 139c and node 999 is 03e7, giving 139c03e7. A zone other than
  // the home one adds three hex digits to the directory, so 2 gives .002 and 4095 gives .fff. A
  // point moves the files into the node's .pnt directory, named by the point in eight digits.
  const Case cases[] = {
      {{21, 1, 100, 0}, "/o", "/o/00010064.flo", "/o/00010064.bsy"},
      {{21, 0xABCD, 0x00EF, 0}, "/o", "/o/abcd00ef.flo", "/o/abcd00ef.bsy"},
      {{2, 5020, 999, 0}, "/o.002", "/o.002/139c03e7.flo", "/o.002/139c03e7.bsy"},
      {{21, 1, 100, 7},
       "/o/00010064.pnt",
       "/o/00010064.pnt/00000007.flo",
       "/o/00010064.pnt/00000007.bsy"},
      {{4095, 1, 1, 1},
       "/o.fff/00010001.pnt",
       "/o.fff/00010001.pnt/00000001.flo",
       "/o.fff/00010001.pnt/00000001.bsy"},
  };
  for (const Case& c : cases) {
    // The home zone here is 21, so addresses in it use "/o" without a suffix.
    OutboundFiles files = OutboundFilesOf("/o", 21, c.to);
    EXPECT_EQ(files.directory, c.directory) << FormatFtnAddress(c.to);
    EXPECT_EQ(files.flo, c.flo);
    EXPECT_EQ(files.bsy, c.bsy);
  }
  // In a Binkley-style flow file the caret tells the mailer to delete the file once it is sent.
  EXPECT_EQ(SendAndDeleteLine("/spool/a.mql"), "^/spool/a.mql\n");
}

}  // namespace
}  // namespace mq::league

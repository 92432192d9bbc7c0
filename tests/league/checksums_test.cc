// CRC-32 and SHA-256 against their published test values, and SHA-256 against sha256sum for
// every length around its block and padding boundaries; pieces of any size give the same sums.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "league/crc32.h"
#include "league/sha256.h"
#include "support/scratch_dir.h"

namespace mq::league {
namespace {

// One input with its expected sums, both in lower-case hex: 8 digits for the CRC, 64 for the
// digest.
struct SumCase {
  std::string bytes;
  std::string crc32;
  std::string sha256;
};

TEST(ChecksumsTest, PublishedValues) {
  const SumCase cases[] = {
      {"", "00000000", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"123456789", "cbf43926", "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225"},
      {"abc", "352441c2", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "171a3f5f",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "dc25bfbc",
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const SumCase& c : cases) {
    // Cut to 20 characters because one case is a million bytes long.
    SCOPED_TRACE(c.bytes.substr(0, 20));
    Crc32 crc;
    crc.Add(c.bytes);
    EXPECT_EQ(Hex8(crc.value()), c.crc32);
    EXPECT_EQ(Sha256Hex(c.bytes), c.sha256);
  }
}

TEST(ChecksumsTest, PiecesOfAnySizeGiveTheSameSums) {
  std::string bytes;
  // The bytes do not repeat within 256 steps, since 7 is odd, so swapped or dropped pieces change
  // the input. 300 bytes make four 64-byte blocks and a rest of 44.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
  Crc32 whole_crc;
  whole_crc.Add(bytes);
  std::string whole_sha = Sha256Hex(bytes);
  // Sizes up to 130 cover pieces shorter than a block, exactly one or two blocks, and longer than
  // two.
  for (size_t piece = 1; piece <= 130; ++piece) {
    Crc32 crc;
    Sha256 sha;
    for (size_t at = 0; at < bytes.size(); at += piece) {
      // substr clips the last piece: with 130 the pieces are 130, 130 and 40 bytes.
      crc.Add(std::string_view(bytes).substr(at, piece));
      sha.Add(std::string_view(bytes).substr(at, piece));
    }
    EXPECT_EQ(crc.value(), whole_crc.value()) << piece;
    EXPECT_EQ(sha.HexDigest(), whole_sha) << piece;
  }
}

// What sha256sum prints for the bytes.
std::string Sha256Sum(const std::string& bytes) {
  testing::ScratchDir dir;
  testing::WriteFile(dir / "bytes", bytes);
  std::string command = "sha256sum " + (dir / "bytes");
  FILE* pipe = popen(command.c_str(), "r");
  char digest[65] = {};
  // Reads just the 64 digits that come before the file name in the output. If the pipe cannot be
  // opened the result is empty, so the comparison fails instead of passing unnoticed.
  size_t got = pipe ? fread(digest, 1, 64, pipe) : 0;
  if (pipe) pclose(pipe);
  return std::string(digest, got);
}

TEST(ChecksumsTest, Sha256AgreesWithSha256sumAtEveryLengthAroundItsBlocks) {
  std::string bytes;
  // Padding takes at least 9 bytes, so 55 is the last length that fits one block and 56 needs a
  // second; 119 and 120 are the same step one block later.
  for (size_t length = 0; length <= 130; ++length) {
    EXPECT_EQ(Sha256Hex(bytes), Sha256Sum(bytes)) << length;
    bytes += static_cast<char>(0xA5 ^ length);
  }
}

}  // namespace
}  // namespace mq::league

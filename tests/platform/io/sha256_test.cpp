// The compact SHA-256 (the browser build's) against the published test
// vectors and against the build's own (libcrypto on the desktop), on data
// fed whole and in pieces that straddle the 64-byte blocks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/io/detail/sha256.h"
#include "platform/io/detail/sha256_compact.h"

namespace kudak {
namespace {

std::string Hex(const detail::CompactSha256::Digest& d) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : d) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string Compact(const std::string& data) {
  detail::CompactSha256 h;
  h.Update(data.data(), data.size());
  return Hex(h.Finish());
}

struct Vector {
  const char* name;
  std::string message;
  const char* digest;
};

// FIPS 180-4's examples and the long messages of the NIST test set.
const Vector kVectors[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896_bits",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"million_a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, TheCompactOneAndTheBuildsGiveThePublishedDigests) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(Compact(v.message), v.digest);
    EXPECT_EQ(detail::Sha256Hex(v.message.data(), v.message.size()), v.digest);
  }
}

// Lengths about the padding's edges (55 bytes fit one block, 56 need two)
// and random ones, each fed in random pieces.
TEST(Sha256, TheCompactOneAgreesWithTheBuildsOnRandomDataFedInPieces) {
  std::mt19937 random(20270104);
  std::vector<size_t> lengths = {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000};
  for (int i = 0; i < 40; ++i) lengths.push_back(random() % 5000);
  for (size_t length : lengths) {
    SCOPED_TRACE("length " + std::to_string(length));
    std::string data(length, '\0');
    for (char& c : data) c = static_cast<char>(random());
    detail::CompactSha256 compact;
    detail::Sha256 build;
    for (size_t at = 0; at < length;) {
      const size_t piece = std::min<size_t>(length - at, random() % 150);
      compact.Update(data.data() + at, piece);
      build.Update(data.data() + at, piece);
      at += piece;
    }
    const std::string whole = detail::Sha256Hex(data.data(), data.size());
    EXPECT_EQ(Hex(compact.Finish()), whole);
    EXPECT_EQ(build.FinishHex(), whole);
  }
}

}  // namespace
}  // namespace kudak

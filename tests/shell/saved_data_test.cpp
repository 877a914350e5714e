/*
 * Checks the saved-data codec, which turns three flags into a byte stream and back. Valid files
 * must survive the round trip, while a shortened or altered one must decode to nothing rather than
 * to guessed flags. The damage tests start from a freshly encoded file and find their offsets by
 * searching for the names inside it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kit/saved_data.h"

namespace kudak {
namespace {

TEST(SavedDataFile, RoundTripsEveryCombination) {
  // The three low bits stand for the three flags, so 0 to 7 covers each combination; 5 gives true,
  // false, true.
  for (int bits = 0; bits < 8; ++bits) {
    SavedData d{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    auto decoded = DecodeSavedData(EncodeSavedData(d));
    ASSERT_TRUE(decoded) << bits;
    EXPECT_EQ(*decoded, d);
  }
}

TEST(SavedDataFile, StartsWithTheStreamHeaderAndEndsWithMessageEnd) {
  auto b = EncodeSavedData({});
  // Needed before the raw reads below: 17 bytes are compared and index 17 is read.
  ASSERT_GE(b.size(), 18u);
  const uint8_t header[17] = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b.data(), header, 17), 0);
  EXPECT_EQ(b[17], 12);  // library record
  EXPECT_EQ(b.back(), 11);
}

TEST(SavedDataFile, EveryTruncationIsRejected) {
  auto b = EncodeSavedData({false, true, true});
  // Each proper prefix is tried, from no bytes up to all but the last.
  for (size_t n = 0; n < b.size(); ++n) EXPECT_FALSE(DecodeSavedData(b.data(), n)) << n;
  EXPECT_FALSE(DecodeSavedData(nullptr, 0));
}

// Offsets into the encoded file, for the damaged variants below.
size_t Find(const std::vector<uint8_t>& b, const char* text) {
  // Text that is absent gives the size of the file, which is not a valid index.
  auto it = std::search(b.begin(), b.end(), text, text + std::strlen(text));
  return static_cast<size_t>(it - b.begin());
}

TEST(SavedDataFile, DamagedVariantsAreRejected) {
  const auto good = EncodeSavedData({true, false, true});
  // Steps back from the name over a one-byte length, a four-byte id and the record type.
  const size_t classRecord = Find(good, "SavedData") - 1 - 4 - 1;  // type, id, name length
  const size_t countAt = Find(good, "SavedData") + 9;
  const size_t firstMember = Find(good, "isMusicSFXOn");
  const size_t typesAt = Find(good, "tutorialShowed") + 14;
  // The file ends with three flag bytes and the end marker, so the first flag is four from the
  // end.
  const size_t valuesAt = good.size() - 4;
  // The last two cases also insert bytes at 23, stretching the one-byte length at 22 to five and
  // six bytes.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"wrong first record type", [](auto& b) { b[0] = 1; }},
      {"wrong major version", [](auto& b) { b[9] = 2; }},
      {"library record missing", [](auto& b) { b[17] = 5; }},
      {"wrong class record type", [&](auto& b) { b[classRecord] = 4; }},
      {"wrong object id", [&](auto& b) { b[classRecord + 1] = 7; }},
      {"wrong class name", [&](auto& b) { b[Find(b, "SavedData")] = 's'; }},
      {"member count 2", [&](auto& b) { b[countAt] = 2; }},
      {"member count huge", [&](auto& b) { b[countAt + 3] = 0x7f; }},
      {"members out of order", [&](auto& b) { b[firstMember] = 'X'; }},
      {"member type not primitive", [&](auto& b) { b[typesAt] = 1; }},
      {"primitive not boolean", [&](auto& b) { b[typesAt + 3] = 8; }},
      {"boolean value 2", [&](auto& b) { b[valuesAt] = 2; }},
      {"no message end", [](auto& b) { b.back() = 10; }},
      {"trailing bytes", [](auto& b) { b.push_back(0); }},
      {"huge name length", [](auto& b) { b[22] = 0xff; b.insert(b.begin() + 23, {0xff, 0xff, 0xff, 0x0f}); }},
      {"over-long length prefix", [](auto& b) { b[22] = 0x80; b.insert(b.begin() + 23, {0x80, 0x80, 0x80, 0x80, 0x01}); }},
  };
  for (auto& c : cases) {
    auto b = good;
    c.damage(b);
    EXPECT_FALSE(DecodeSavedData(b)) << c.what;
  }
  // The undamaged file still decodes, so the rejections above come from the damage.
  EXPECT_TRUE(DecodeSavedData(good));
}

}  // namespace
}  // namespace kudak

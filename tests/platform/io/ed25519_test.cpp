// The build's Ed25519 check (the one packs are checked with) on RFC 8032's
// vectors, and what a flipped bit, a signature whose scalar is not reduced
// and the wrong sizes do to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pack/detail/ed25519_verify.h"
#include "platform/pack/detail/signature_text.h"

namespace kudak {
namespace {

using Bytes = std::vector<unsigned char>;

// One row of the table below. Key, message and signature are hex text, two digits to a byte, and
// the tests turn them into bytes with Unhex: "af82" is the two-byte message 0xaf, 0x82.
struct Vector {
  const char* name;
  const char* key;
  const char* message;
  const char* signature;
};

// Each signature is two literals that the compiler joins into 128 digits. The split falls between
// its halves: R first, then the scalar S, 32 bytes each.
const Vector kVectors[] = {
    {"test_1", "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
     "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"test_2", "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
     "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"test_3", "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
     "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
    {"sha_abc", "ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
     "dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b589"
     "09351fc9ac90b3ecfdfbc7c66431e0303dca179c138ac17ad9bef1177331a704"},
};

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The verifier takes the message as a string but key and signature as bytes. Text copies by range,
// so a zero byte inside a message does not end it.
bool Verify(const Bytes& key, const Bytes& message, const Bytes& signature) {
  return detail::VerifyEd25519(key, Text(message), signature);
}

TEST(Ed25519, TheVectorsVerifyAndAnyFlippedBitIsRefused) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.name);
    const Bytes key = detail::Unhex(v.key), message = detail::Unhex(v.message), signature = detail::Unhex(v.signature);
    // The unchanged triple has to pass first; a verifier that refused everything would satisfy the
    // checks after it.
    ASSERT_TRUE(Verify(key, message, signature));
    // A step of 3 shares no factor with 8, so over a longer message the flips visit each bit
    // position of a byte. Bit 9, for instance, is byte 1 with the mask 1 << 1, as % binds tighter
    // than <<.
    for (size_t bit = 0; bit < 8 * message.size(); bit += 3) {
      Bytes m = message;
      m[bit / 8] ^= static_cast<unsigned char>(1 << bit % 8);
      EXPECT_FALSE(Verify(key, m, signature)) << "message bit " << bit;
    }
    Bytes longer = message;
    longer.push_back(0);
    EXPECT_FALSE(Verify(key, longer, signature)) << "a byte more";
    // 103 flips spread over the 512 bits, so both R and S are touched.
    for (size_t bit = 0; bit < 8 * signature.size(); bit += 5) {
      Bytes s = signature;
      s[bit / 8] ^= static_cast<unsigned char>(1 << bit % 8);
      EXPECT_FALSE(Verify(key, message, s)) << "signature bit " << bit;
    }
    for (size_t bit = 0; bit < 8 * key.size(); bit += 7) {
      Bytes k = key;
      k[bit / 8] ^= static_cast<unsigned char>(1 << bit % 8);
      EXPECT_FALSE(Verify(k, message, signature)) << "key bit " << bit;
    }
  }
}

// S + L verifies the same equation, but only the reduced S is a signature:
// accepting both would let anyone make a second signature of a pack.
TEST(Ed25519, ASignatureWhoseScalarIsNotReducedIsRefused) {
  const Bytes kOrder = detail::Unhex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");  // L, little-endian
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.name);
    Bytes signature = detail::Unhex(v.signature);
    // Adds L to S in place, lowest byte first. A sum is at most 255 + 255 + 1 = 511, so the carry
    // is 0 or 1. In test_1 the first step is 0x5f + 0xed = 0x14c: 0x4c is stored and 1 carried.
    unsigned carry = 0;
    for (size_t i = 0; i < 32; ++i) {
      const unsigned sum = signature[32 + i] + kOrder[i] + carry;
      signature[32 + i] = static_cast<unsigned char>(sum);
      carry = sum >> 8;
    }
    // A carry out of the top byte would mean the sum was cut to 32 bytes and is no longer S + L,
    // and its refusal would then prove nothing.
    ASSERT_EQ(carry, 0u);
    EXPECT_FALSE(Verify(detail::Unhex(v.key), detail::Unhex(v.message), signature));
  }
}

TEST(Ed25519, KeysAndSignaturesOfTheWrongSizeAreRefused) {
  const Vector& v = kVectors[1];
  const Bytes key = detail::Unhex(v.key), message = detail::Unhex(v.message), signature = detail::Unhex(v.signature);
  EXPECT_FALSE(Verify(Bytes(key.begin(), key.end() - 1), message, signature));
  EXPECT_FALSE(Verify(key, message, Bytes(signature.begin(), signature.end() - 1)));
  // The 64 valid bytes stay in front, so a verifier that read only those and ignored the length
  // would accept this one.
  Bytes longer = signature;
  longer.push_back(0);
  EXPECT_FALSE(Verify(key, message, longer));
  EXPECT_FALSE(Verify({}, message, {}));
}

}  // namespace
}  // namespace kudak

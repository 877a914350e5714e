// SHA-256 in plain C++ (FIPS 180-4), for builds without libcrypto: the
// browser build hashes pack entries with it. Incremental, like Sha256.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kudak::detail {

class CompactSha256 {
 public:
  using Digest = std::array<uint8_t, 32>;
  void Update(const void* data, size_t size);
  Digest Finish();  // the hasher is spent

 private:
  void Block(const uint8_t* p);
  std::array<uint32_t, 8> h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<uint8_t, 64> buffer_{};
  size_t buffered_ = 0;
  uint64_t total_ = 0;  // bytes
};

}  // namespace kudak::detail

// SHA-256 for pack hashes. Incremental, so large entries are hashed as they
// are read. The build picks the implementation: libcrypto's (the desktop)
// or the compact one of sha256_compact.h (the browser, without libcrypto).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kudak::detail {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t size);
  std::array<uint8_t, 32> Finish();  // the hasher is spent
  std::string FinishHex();           // 64 lowercase hex digits

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::string Sha256Hex(const void* data, size_t size);

}  // namespace kudak::detail

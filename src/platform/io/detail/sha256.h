// SHA-256 on OpenSSL's libcrypto, for pack hashes. Incremental, so large
// entries are hashed as they are read.
#pragma once

#include <cstddef>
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
  std::string FinishHex();  // 64 lowercase hex digits; the hasher is spent

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::string Sha256Hex(const void* data, size_t size);

}  // namespace kudak::detail

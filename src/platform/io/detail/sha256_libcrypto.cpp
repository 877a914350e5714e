/*
 * Hashes through a libcrypto digest context that the constructor starts, Update feeds and Finish
 * closes.
 */
#include <openssl/evp.h>

#include "platform/io/detail/sha256.h"

namespace kudak::detail {

struct Sha256::Impl {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Runs with the owning hasher's destruction, so a hash abandoned before Finish also frees its
  // context.
  ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) { EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr); }
Sha256::~Sha256() = default;

void Sha256::Update(const void* data, size_t size) { EVP_DigestUpdate(impl_->ctx, data, size); }

std::array<uint8_t, 32> Sha256::Finish() {
  std::array<uint8_t, 32> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(impl_->ctx, digest.data(), &length);
  return digest;
}

}  // namespace kudak::detail

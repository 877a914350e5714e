/*
 * Forwards the hasher's calls to the plain C++ implementation, whose running state lives behind
 * impl_ from construction until Finish.
 */
#include "platform/io/detail/sha256.h"
#include "platform/io/detail/sha256_compact.h"

namespace kudak::detail {

struct Sha256::Impl {
  CompactSha256 hash;
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {}
Sha256::~Sha256() = default;

void Sha256::Update(const void* data, size_t size) { impl_->hash.Update(data, size); }

std::array<uint8_t, 32> Sha256::Finish() { return impl_->hash.Finish(); }

}  // namespace kudak::detail

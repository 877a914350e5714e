#include <sodium.h>

#include "platform/pack/detail/ed25519_verify.h"
#include "platform/pack/detail/signature_text.h"

namespace kudak::detail {

bool VerifyEd25519(const std::vector<unsigned char>& key, std::string_view message,
                   const std::vector<unsigned char>& signature) {
  static_assert(crypto_sign_PUBLICKEYBYTES == kKeyBytes && crypto_sign_BYTES == kSignatureBytes);
  if (key.size() != kKeyBytes || signature.size() != kSignatureBytes) return false;
  // Once, under the static's guard: the browser's libsodium is built
  // without its own locks, and packs are checked on several threads.
  static const bool ready = sodium_init() >= 0;
  if (!ready) return false;
  return crypto_sign_ed25519_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                             message.size(), key.data()) == 0;
}

}  // namespace kudak::detail

/*
 * Checks an Ed25519 signature with OpenSSL's one-shot verify, turning wrong sizes, a rejected key
 * or a failed allocation into false.
 */
#include <openssl/evp.h>

#include "platform/pack/detail/ed25519_verify.h"
#include "platform/pack/detail/signature_text.h"

namespace kudak::detail {

bool VerifyEd25519(const std::vector<unsigned char>& key, std::string_view message,
                   const std::vector<unsigned char>& signature) {
  if (key.size() != kKeyBytes || signature.size() != kSignatureBytes) return false;
  EVP_PKEY* k = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
  if (!k) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The digest stays null because Ed25519 hashes internally; errors can return negative values, so
  // only 1 counts.
  const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, k) == 1 &&
                  EVP_DigestVerify(ctx, signature.data(), signature.size(),
                                   reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  // Accepts null, so a failed context allocation needs no separate exit.
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(k);
  return ok;
}

}  // namespace kudak::detail

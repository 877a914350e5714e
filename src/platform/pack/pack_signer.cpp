// The signing half of pack_signature.h, on libcrypto: only the tools that
// make packs sign, so a build without libcrypto leaves this file out.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <nlohmann/json.hpp>

#include <cstdio>

#include "platform/pack/detail/signature_text.h"
#include "platform/pack/pack_signature.h"

namespace kudak {

using detail::Hex;
using detail::kKeyBytes;
using detail::kSignatureBytes;
using nlohmann::json;

// Returns nullopt on failure and fills `error` only if the caller passed one; the signer's public
// key is derived from the private key, so the two always match.
std::optional<PackSigner> PackSigner::FromPemFile(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) {
    if (error) *error = "cannot read the signing key " + path;
    return std::nullopt;
  }
  EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  unsigned char raw[kKeyBytes];
  size_t size = sizeof raw;
  // The checks run in order: a null key stops before its type is read, and `size` goes in as the
  // buffer's capacity and comes back as the length written.
  if (!key || EVP_PKEY_id(key) != EVP_PKEY_ED25519 || EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 ||
      size != kKeyBytes) {
    // Freeing null does nothing, so this also covers a file that did not parse.
    EVP_PKEY_free(key);
    if (error) *error = path + " is not an Ed25519 private key in PEM";
    return std::nullopt;
  }
  PackSigner signer;
  // Copies of the signer share one key, freed with the last of them.
  signer.key_ = std::shared_ptr<void>(key, [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); });
  signer.publicKey_ = Hex(raw, size);
  return signer;
}

PackSignature PackSigner::Sign(std::string_view data) const {
  unsigned char sig[kSignatureBytes];
  size_t size = sizeof sig;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 hashes internally, so no digest is named and the data must go through in one call.
  const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_.get())) == 1 &&
                  EVP_DigestSign(ctx, sig, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  // A failed signing shows as an empty signature beside a filled-in key.
  return {publicKey_, ok ? Hex(sig, size) : std::string()};
}

std::string WritePackList(const PackList& list, const PackSigner& signer) {
  json packs = json::array();
  for (const PackList::Entry& e : list.packs) packs.push_back({{"file", e.file}, {"manifest", e.manifestSha256}});
  json body = {{"packs", packs}};
  if (!list.nextKey.empty()) body["nextKey"] = list.nextKey;
  // The signature covers these exact bytes, so they are stored below as a string; nested as JSON,
  // a different spacing would break it.
  const std::string text = body.dump(1);
  const PackSignature s = signer.Sign(text);
  return json{{"signed", text}, {"key", s.key}, {"signature", s.signature}}.dump(1) + "\n";
}

}  // namespace kudak

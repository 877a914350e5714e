#include "platform/pack/pack_signature.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/pack/pack_key.h"

namespace kudak {
namespace {

using nlohmann::json;

constexpr size_t kKeyBytes = 32, kSignatureBytes = 64;

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool IsHex(std::string_view s, size_t bytes) {
  return s.size() == 2 * bytes && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string Hex(const unsigned char* p, size_t n) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

std::vector<unsigned char> Unhex(std::string_view s) {
  auto Digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(static_cast<unsigned char>(Digit(s[i]) << 4 | Digit(s[i + 1])));
  return out;
}

bool Verify(std::string_view keyHex, std::string_view data, std::string_view signatureHex) {
  const auto raw = Unhex(keyHex), sig = Unhex(signatureHex);
  EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size());
  if (!key) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                  EVP_DigestVerify(ctx, sig.data(), sig.size(), reinterpret_cast<const unsigned char*>(data.data()),
                                   data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return ok;
}

}  // namespace

std::optional<PackSignature> ParsePackSignature(std::string_view text, std::string* error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || doc.size() != 2 || !doc.contains("key") || !doc["key"].is_string() ||
      !doc.contains("signature") || !doc["signature"].is_string()) {
    Fail(error, "a signature must be {\"key\": text, \"signature\": text}");
    return std::nullopt;
  }
  PackSignature s{doc["key"].get<std::string>(), doc["signature"].get<std::string>()};
  if (!IsHex(s.key, kKeyBytes) || !IsHex(s.signature, kSignatureBytes)) {
    Fail(error, "a signature's key must be 64 and its signature 128 lowercase hex digits");
    return std::nullopt;
  }
  return s;
}

std::string WritePackSignature(const PackSignature& s) {
  return json{{"key", s.key}, {"signature", s.signature}}.dump() + "\n";
}

std::optional<PackSigner> PackSigner::FromPemFile(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) {
    Fail(error, "cannot read the signing key " + path);
    return std::nullopt;
  }
  EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  unsigned char raw[kKeyBytes];
  size_t size = sizeof raw;
  if (!key || EVP_PKEY_id(key) != EVP_PKEY_ED25519 || EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 ||
      size != kKeyBytes) {
    EVP_PKEY_free(key);
    Fail(error, path + " is not an Ed25519 private key in PEM");
    return std::nullopt;
  }
  PackSigner signer;
  signer.key_ = std::shared_ptr<void>(key, [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); });
  signer.publicKey_ = Hex(raw, size);
  return signer;
}

PackSignature PackSigner::Sign(std::string_view data) const {
  unsigned char sig[kSignatureBytes];
  size_t size = sizeof sig;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_.get())) == 1 &&
                  EVP_DigestSign(ctx, sig, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return {publicKey_, ok ? Hex(sig, size) : std::string()};
}

PackKeys::PackKeys(std::vector<std::string> keys) {
  for (std::string& k : keys) Add(std::move(k));
}

PackKeys PackKeys::Builtin() { return PackKeys({kBuildPackKey}); }

bool PackKeys::Trusts(std::string_view key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

bool PackKeys::Add(std::string key) {
  if (!IsHex(key, kKeyBytes) || Trusts(key)) return false;
  keys_.push_back(std::move(key));
  return true;
}

std::string PackKeys::Check(std::string_view data, const PackSignature& signature) const {
  if (!Trusts(signature.key)) return "it is signed with a key this game does not trust (" + signature.key.substr(0, 16) + "...)";
  if (!Verify(signature.key, data, signature.signature)) return "its signature does not match what it signs";
  return "";
}

const PackList::Entry* PackList::Find(std::string_view file) const {
  for (const Entry& e : packs)
    if (e.file == file) return &e;
  return nullptr;
}

std::optional<PackList> ParsePackList(std::string_view text, const PackKeys& keys, std::string* error) {
  auto Bad = [error](std::string why) {
    Fail(error, "the pack list " + why);
    return std::nullopt;
  };
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || doc.size() != 3 || !doc.contains("signed") || !doc["signed"].is_string())
    return Bad("is not {\"signed\": text, \"key\": text, \"signature\": text}");
  const std::string body = doc["signed"].get<std::string>();
  doc.erase("signed");
  std::string why;
  auto signature = ParsePackSignature(doc.dump(), &why);
  if (!signature) return Bad("has no readable signature: " + why);
  if (std::string refused = keys.Check(body, *signature); !refused.empty()) return Bad("is refused: " + refused);
  json list = json::parse(body, nullptr, false);
  if (list.is_discarded() || !list.is_object() || !list.contains("packs") || !list["packs"].is_array())
    return Bad("does not hold {\"packs\": [...]}");
  PackList out;
  std::set<std::string> files;
  for (const json& p : list["packs"]) {
    if (!p.is_object() || p.size() != 2 || !p.contains("file") || !p["file"].is_string() || !p.contains("manifest") ||
        !p["manifest"].is_string() || !IsHex(p["manifest"].get_ref<const std::string&>(), 32))
      return Bad("has an entry that is not {\"file\": text, \"manifest\": 64 hex digits}");
    PackList::Entry e{p["file"].get<std::string>(), p["manifest"].get<std::string>()};
    if (!files.insert(e.file).second) return Bad("names '" + e.file.substr(0, 100) + "' twice");
    out.packs.push_back(std::move(e));
  }
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it.key() == "packs") continue;
    if (it.key() != "nextKey" || !it.value().is_string() || !IsHex(it.value().get_ref<const std::string&>(), kKeyBytes))
      return Bad("has a key other than 'packs' and 'nextKey' (64 hex digits)");
    out.nextKey = it.value().get<std::string>();
  }
  return out;
}

std::string WritePackList(const PackList& list, const PackSigner& signer) {
  json packs = json::array();
  for (const PackList::Entry& e : list.packs) packs.push_back({{"file", e.file}, {"manifest", e.manifestSha256}});
  json body = {{"packs", packs}};
  if (!list.nextKey.empty()) body["nextKey"] = list.nextKey;
  const std::string text = body.dump(1);
  const PackSignature s = signer.Sign(text);
  return json{{"signed", text}, {"key", s.key}, {"signature", s.signature}}.dump(1) + "\n";
}

}  // namespace kudak

// Who made a pack: Ed25519 signatures over a pack's
// manifest and over the pack list.
//
// A pack carries pack.sig beside pack.json:
//   {"key": "<64 hex digits: the public key>", "signature": "<128 hex digits>"}
// signing pack.json's exact bytes; the manifest holds every entry's size
// and SHA-256, so the signature covers the whole pack. A pack without it,
// or whose signature no trusted key verifies, is refused as damaged.
//
// The pack list (packs.list, beside the packs on the pack server) names each
// pack file with the SHA-256 of its pack.json, so a validly signed pack
// cannot stand in for another or for a later one, and it may name the next
// key: once a list signed by a trusted key names it, packs and lists signed
// with it are trusted too, and that key is kept (the preference "packKeys")
// so stored packs still open offline. It is a signed envelope:
//   {"signed": "<the list as JSON text>", "key": "...", "signature": "..."}
//   list: {"packs": [{"file": "4_Colors.pack", "manifest": "<sha256>"}, ...],
//          "nextKey": "<64 hex digits>"}   ("nextKey" optional)
//
// The game trusts the key it was built with (pack_key.h, made when the
// build is configured). The private key never sits in the source tree.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kudak {

struct PackSignature {
  static constexpr const char* kFileName = "pack.sig";
  std::string key;        // 64 lowercase hex digits
  std::string signature;  // 128 lowercase hex digits
};

std::optional<PackSignature> ParsePackSignature(std::string_view text, std::string* error);
std::string WritePackSignature(const PackSignature& signature);

// The private half, for the tools that make packs; never in the game (a
// build without libcrypto has none: pack_signer.cpp).
class PackSigner {
 public:
  // An Ed25519 private key in PEM; nullopt with `error` set.
  static std::optional<PackSigner> FromPemFile(const std::string& path, std::string* error);
  PackSignature Sign(std::string_view data) const;
  const std::string& publicKey() const { return publicKey_; }

 private:
  std::shared_ptr<void> key_;  // EVP_PKEY
  std::string publicKey_;
};

// The public keys the game trusts.
class PackKeys {
 public:
  PackKeys() = default;
  explicit PackKeys(std::vector<std::string> keys);
  // The key the build signed its own packs with.
  static PackKeys Builtin();

  bool Trusts(std::string_view key) const;
  // False when `key` is not a key (64 hex digits) or already trusted.
  bool Add(std::string key);
  const std::vector<std::string>& all() const { return keys_; }
  // "" when `signature` is a trusted key's over `data`; else why not.
  std::string Check(std::string_view data, const PackSignature& signature) const;

 private:
  std::vector<std::string> keys_;
};

struct PackList {
  static constexpr const char* kFileName = "packs.list";
  struct Entry {
    std::string file;            // the pack's file name on the server
    std::string manifestSha256;  // SHA-256 of its pack.json
  };
  std::vector<Entry> packs;
  std::string nextKey;  // empty: none named

  const Entry* Find(std::string_view file) const;
};

// Checks the envelope's signature with `keys` before it reads the list.
std::optional<PackList> ParsePackList(std::string_view text, const PackKeys& keys, std::string* error);
std::string WritePackList(const PackList& list, const PackSigner& signer);

}  // namespace kudak

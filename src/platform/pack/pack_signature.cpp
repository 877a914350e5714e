/*
 * Reads signatures and the signed pack list, and checks them against a set of trusted public keys.
 * Keys are kept as lowercase hex text and turned into bytes just for the Ed25519 check.
 * ParsePackList goes from the envelope to its signature, then to PackKeys::Check, and parses the
 * inner list once that has passed, so nothing in the list is acted on before it is verified.
 */
#include "platform/pack/pack_signature.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "platform/pack/detail/ed25519_verify.h"
#include "platform/pack/detail/signature_text.h"
#include "platform/pack/pack_key.h"

namespace kudak {
namespace {

using nlohmann::json;

using detail::kKeyBytes;
using detail::kSignatureBytes;

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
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
  if (!detail::IsHex(s.key, kKeyBytes) || !detail::IsHex(s.signature, kSignatureBytes)) {
    Fail(error, "a signature's key must be 64 and its signature 128 lowercase hex digits");
    return std::nullopt;
  }
  return s;
}

std::string WritePackSignature(const PackSignature& s) {
  return json{{"key", s.key}, {"signature", s.signature}}.dump() + "\n";
}

PackKeys::PackKeys(std::vector<std::string> keys) {
  for (std::string& k : keys) Add(std::move(k));
}

PackKeys PackKeys::Builtin() { return PackKeys({kBuildPackKey}); }

bool PackKeys::Trusts(std::string_view key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

bool PackKeys::Add(std::string key) {
  // Trusts compares text, which works because IsHex lets in one spelling of a key. The constructor
  // adds through here too and drops bad or repeated keys without reporting them.
  if (!detail::IsHex(key, kKeyBytes) || Trusts(key)) return false;
  keys_.push_back(std::move(key));
  return true;
}

std::string PackKeys::Check(std::string_view data, const PackSignature& signature) const {
  // The trust test comes first and implies that the key is well-formed hex, as Add checked it. The
  // signature's digits are not checked here, and Unhex needs them to be such as ParsePackSignature
  // accepts.
  if (!Trusts(signature.key)) return "it is signed with a key this game does not trust (" + signature.key.substr(0, 16) + "...)";
  if (!detail::VerifyEd25519(detail::Unhex(signature.key), data, detail::Unhex(signature.signature))) return "its signature does not match what it signs";
  return "";
}

// The pointer leads into packs and holds until that list changes or goes away.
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
  // Three keys less this one leave two, the exact shape ParsePackSignature asks for. The text was
  // copied to body first, as it is erased here.
  doc.erase("signed");
  std::string why;
  auto signature = ParsePackSignature(doc.dump(), &why);
  if (!signature) return Bad("has no readable signature: " + why);
  // The signature covers the decoded text of 'signed', so how the envelope escapes it does not
  // matter.
  if (std::string refused = keys.Check(body, *signature); !refused.empty()) return Bad("is refused: " + refused);
  json list = json::parse(body, nullptr, false);
  if (list.is_discarded() || !list.is_object() || !list.contains("packs") || !list["packs"].is_array())
    return Bad("does not hold {\"packs\": [...]}");
  PackList out;
  std::set<std::string> files;
  for (const json& p : list["packs"]) {
    if (!p.is_object() || p.size() != 2 || !p.contains("file") || !p["file"].is_string() || !p.contains("manifest") ||
        !p["manifest"].is_string() || !detail::IsHex(p["manifest"].get_ref<const std::string&>(), 32))
      return Bad("has an entry that is not {\"file\": text, \"manifest\": 64 hex digits}");
    PackList::Entry e{p["file"].get<std::string>(), p["manifest"].get<std::string>()};
    // Find returns the first match, so a repeated name would hide the second entry.
    if (!files.insert(e.file).second) return Bad("names '" + e.file.substr(0, 100) + "' twice");
    out.packs.push_back(std::move(e));
  }
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it.key() == "packs") continue;
    // 'packs' was read above, so what is left may be nextKey alone; without it, out.nextKey stays
    // empty.
    if (it.key() != "nextKey" || !it.value().is_string() || !detail::IsHex(it.value().get_ref<const std::string&>(), kKeyBytes))
      return Bad("has a key other than 'packs' and 'nextKey' (64 hex digits)");
    out.nextKey = it.value().get<std::string>();
  }
  return out;
}

}  // namespace kudak

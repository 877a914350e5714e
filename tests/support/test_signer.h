// The key the tests sign their packs and lists with: the build's own
// (made in the build directory when it was configured, never a release
// key), which the game under test trusts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/files.h"
#include "platform/pack/pack.h"
#include "platform/pack/pack_signature.h"

namespace kudak::test {

inline const PackSigner& TestSigner() {
  static const PackSigner signer = [] {
    std::string error;
    auto s = PackSigner::FromPemFile(KUDAK_PACK_KEY_FILE, &error);
    if (!s) ADD_FAILURE() << error;
    return s.value_or(PackSigner());
  }();
  return signer;
}

// Adds pack.sig, signing the entries' pack.json, unless they carry one.
inline void SignEntries(std::vector<std::pair<std::string, Files::Bytes>>& entries,
                        const PackSigner& signer = TestSigner()) {
  const Files::Bytes* manifest = nullptr;
  for (auto& [name, data] : entries) {
    if (name == PackSignature::kFileName) return;
    if (name == PackManifest::kFileName) manifest = &data;
  }
  if (!manifest) return;
  const std::string text = WritePackSignature(signer.Sign(std::string_view(
      reinterpret_cast<const char*>(manifest->data()), manifest->size())));
  entries.emplace_back(PackSignature::kFileName, Files::Bytes(text.begin(), text.end()));
}

}  // namespace kudak::test

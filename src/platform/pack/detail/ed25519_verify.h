// Ed25519 signature checks (RFC 8032, pure Ed25519). The build picks the
// implementation: libcrypto's (the desktop) or libsodium's (the browser,
// which carries no libcrypto).
#pragma once

#include <string_view>
#include <vector>

namespace kudak::detail {

// True when `signature` (64 bytes) is `key`'s (32 bytes) over `message`;
// false for any other size.
bool VerifyEd25519(const std::vector<unsigned char>& key, std::string_view message,
                   const std::vector<unsigned char>& signature);

}  // namespace kudak::detail

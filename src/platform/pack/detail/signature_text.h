// Keys and signatures as the pack files write them: lowercase hex.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kudak::detail {

constexpr size_t kKeyBytes = 32, kSignatureBytes = 64;

// Uppercase is refused, so a value has one spelling and keys can be compared as text. A 32-byte
// key needs exactly 64 digits.
inline bool IsHex(std::string_view s, size_t bytes) {
  return s.size() == 2 * bytes && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

inline std::string Hex(const unsigned char* p, size_t n) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    // High half first: 0xaf gives 'a' (10), then 'f' (15).
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

// Of hex digits IsHex accepted.
inline std::vector<unsigned char> Unhex(std::string_view s) {
  auto Digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::vector<unsigned char> out;
  // The digits "af" give 10 << 4 | 15 = 175. Testing i + 1 < size cannot underflow on empty input,
  // and it drops an odd last digit.
  for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(static_cast<unsigned char>(Digit(s[i]) << 4 | Digit(s[i + 1])));
  return out;
}

}  // namespace kudak::detail

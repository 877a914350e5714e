/*
 * Decodes UTF-8 by the length its lead byte gives; surrogates and values above U+10FFFF become
 * U+FFFD.
 */
#include "utf8.h"

namespace contentgen {

std::u32string CodePoints(const std::string& utf8) {
  std::u32string cps;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // For n = 3 the mask is 0x0F, the four payload bits of the lead byte.
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    bool valid = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    cps.push_back(valid ? cp : U'\uFFFD');
    i += n;
  }
  return cps;
}

}  // namespace contentgen

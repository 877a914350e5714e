#include "platform/core/shown_text.h"

#include <cstddef>

namespace kudak {
namespace {

// Code points that show nothing, or change how the rest of a line shows.
bool Invisible(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0xa0) || cp == 0xad || cp == 0x34f || cp == 0x61c || cp == 0x115f ||
         cp == 0x1160 || cp == 0x1680 || cp == 0x17b4 || cp == 0x17b5 || cp == 0x180e ||
         (cp >= 0x2000 && cp <= 0x200f) ||  // spaces of other widths, zero-width characters, direction marks
         (cp >= 0x2028 && cp <= 0x202f) ||  // line and paragraph separators, embeddings and overrides
         (cp >= 0x205f && cp <= 0x206f) ||  // word joiner, invisible operators, isolates
         cp == 0x3000 || cp == 0x3164 || (cp >= 0xfe00 && cp <= 0xfe0f) || cp == 0xfeff || cp == 0xffa0 ||
         (cp >= 0xfff0 && cp <= 0xfffb) || cp == 0xfffe || cp == 0xffff || (cp >= 0x1bca0 && cp <= 0x1bca3) ||
         (cp >= 0x1d173 && cp <= 0x1d17a) || (cp >= 0xe0000 && cp <= 0xe0fff);
}

}  // namespace

int64_t ShownTextLength(std::string_view s) {
  constexpr uint32_t kSpace = 0x20, kNonJoiner = 0x200c;
  int64_t count = 0;
  bool shown = false;
  uint32_t before = kSpace;  // the start of the text counts as a space
  bool joinerPending = false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return -1;
    uint32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return -1;
      cp = (cp << 6) | (cc & 0x3f);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;
    i += n;
    ++count;
    if (cp == kNonJoiner) {
      if (before == kSpace || before == kNonJoiner) return -1;
      joinerPending = true;
      before = cp;
      continue;
    }
    if (Invisible(cp) || (joinerPending && cp == kSpace)) return -1;
    joinerPending = false;
    if (cp != kSpace) shown = true;
    before = cp;
  }
  return joinerPending || !shown ? -1 : count;
}

}  // namespace kudak

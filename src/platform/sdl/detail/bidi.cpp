/*
 * Cuts a line into single-direction runs with FriBidi, moves Arabic marks behind their letters in
 * reversed text, and converts between UTF-8 and UTF-32. Runs and marks are worked out on code
 * points, so byte text has to go through DecodeUtf8 first, and a run's start and length count code
 * points, not bytes. The functions share no state and work only on their arguments.
 */
#include "platform/sdl/detail/bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace kudak::detail {

std::vector<BidiRun> VisualRuns(const std::u32string& line, bool rtlBase) {
  std::vector<BidiRun> runs;
  if (line.empty()) return runs;
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  const auto* str = reinterpret_cast<const FriBidiChar*>(line.data());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  std::vector<FriBidiStrIndex> map(line.size());
  fribidi_get_bidi_types(str, n, types.data());
  fribidi_get_bracket_types(str, n, types.data(), brackets.data());
  FriBidiParType base = rtlBase ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  // FriBidi answers 0 on failure. The line then becomes one run in the base direction, so the text
  // is still drawn, though mixed directions are not reordered.
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data())) {
    runs.push_back({0, line.size(), rtlBase});
    return runs;
  }
  // FriBidi permutes whatever the map holds, so it has to start as the identity. Afterwards map[v]
  // is the logical index of the character at screen position v.
  for (FriBidiStrIndex i = 0; i < n; ++i) map[static_cast<size_t>(i)] = i;
  // Marks stay where the run's reversal puts them: moved back after their
  // letter on screen (for drawing glyphs one by one), each would cut its
  // word into runs there, while the shaper takes a whole run, marks and all.
  constexpr FriBidiFlags kFlags = FRIBIDI_FLAGS_DEFAULT & ~FRIBIDI_FLAG_REORDER_NSM;
  if (!fribidi_reorder_line(kFlags, types.data(), n, 0, base, levels.data(), nullptr, map.data())) {
    runs.push_back({0, line.size(), rtlBase});
    return runs;
  }
  // Walk the screen positions; a run continues while the level stays the
  // same and the logical index steps on in the run's direction.
  size_t v = 0;
  // With two Latin letters and then two Persian ones on a left-to-right base, the map is 0, 1, 3,
  // 2 and the levels 0, 0, 1, 1. The runs come out as {0, 2, false} and {2, 2, true}.
  while (v < line.size()) {
    auto first = static_cast<size_t>(map[v]);
    FriBidiLevel level = levels[first];
    bool rtl = (level & 1) != 0;
    size_t lo = first, hi = first, w = v + 1;
    while (w < line.size()) {
      auto next = static_cast<size_t>(map[w]);
      if (levels[next] != level) break;
      // A run is one contiguous logical range, so a jump in the index ends it even when the level
      // stays the same.
      if (rtl ? next + 1 != lo : next != hi + 1) break;
      if (rtl) lo = next;
      else hi = next;
      ++w;
    }
    runs.push_back({lo, hi - lo + 1, rtl});
    v = w;
  }
  return runs;
}

namespace {

// Tests for combining marks only. The gaps between the ranges, such as U+06DD and U+06E9, are
// signs that stand on their own.
bool IsArabicMark(char32_t c) {
  return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) ||
         c == 0x06E7 || c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED);
}

// The second range also takes in the mark U+0670, so a character has to be tested with
// IsArabicMark first, as the caller does.
bool IsArabicLetter(char32_t c) {
  return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || c == 0x06D5 || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFC);
}

}  // namespace

void MarksAfterTheirLetters(std::u32string& s) {
  size_t i = 0;
  while (i < s.size()) {
    if (!IsArabicMark(s[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < s.size() && IsArabicMark(s[end])) ++end;
    // Marks at the end of the text or before anything but an Arabic letter stay where they are.
    if (end == s.size() || !IsArabicLetter(s[end])) {
      i = end;
      continue;
    }
    // marks [i, end) then the letter: the letter first
    std::rotate(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(end),
                s.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    // Two marks and a letter become the letter and two marks, and the scan goes on after all
    // three. Stopping earlier would find the moved marks again and carry them on to the next
    // letter.
    i = end + 1;
  }
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    size_t extra;
    char32_t c;
    if ((b & 0xE0) == 0xC0) extra = 1, c = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) extra = 2, c = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) extra = 3, c = b & 0x07;
    else extra = 0, c = 0;
    // The lead byte and all its continuation bytes must lie inside the text before the loop reads
    // them. A text ending in E2 82 fails here, and each of the two bytes gives its own U+FFFD.
    bool ok = extra > 0 && s.size() - i > extra;
    for (size_t k = 1; ok && k <= extra; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      ok = (cb & 0xC0) == 0x80;
      c = (c << 6) | (cb & 0x3F);
    }
    // The smallest code point each length may carry, indexed by the number of continuation bytes.
    // It turns away overlong forms: C0 80 decodes to 0, which is below 0x80.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);  // one replacement per bad byte; resynchronise on the next
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+0633 gives D8 B3: the upper bits 0x18 go into the lead byte and the lower six, 0x33,
      // into the continuation byte.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace kudak::detail

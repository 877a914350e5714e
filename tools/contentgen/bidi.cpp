#include "bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace contentgen {

std::vector<TextRun> VisualRuns(const std::u32string& line) {
  if (line.empty()) return {};
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  const auto* str = reinterpret_cast<const FriBidiChar*>(line.data());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi_get_bidi_types(str, n, types.data());
  fribidi_get_bracket_types(str, n, types.data(), brackets.data());
  bool rtlLetter = std::any_of(types.begin(), types.end(), [](FriBidiCharType t) { return FRIBIDI_IS_LETTER(t) && FRIBIDI_IS_RTL(t); });
  FriBidiParType base = rtlLetter ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  // Without levels the whole line is one run in the paragraph's direction,
  // which is how it was drawn before runs were told apart.
  std::vector<TextRun> fallback = {{0, line.size(), rtlLetter}};
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data())) return fallback;
  // Reordering with no map only applies the line rules to the levels
  // (trailing white space takes the paragraph's level).
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), nullptr, nullptr)) return fallback;

  struct LevelRun {
    TextRun run;
    FriBidiLevel level;
  };
  std::vector<LevelRun> runs;
  for (size_t i = 0; i < line.size(); ++i) {
    if (runs.empty() || runs.back().level != levels[i]) runs.push_back({{i, 0, (levels[i] & 1) != 0}, levels[i]});
    ++runs.back().run.length;
  }
  // From the highest level down to the lowest odd one, reverse every
  // stretch of runs at that level or above.
  int highest = 0, lowest = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 1;
  for (const LevelRun& r : runs) {
    highest = std::max<int>(highest, r.level);
    lowest = std::min<int>(lowest, r.level);
  }
  for (int level = highest; level >= (lowest | 1); --level) {
    for (auto it = runs.begin(); it != runs.end();) {
      if (it->level < level) {
        ++it;
        continue;
      }
      auto end = std::find_if(it, runs.end(), [&](const LevelRun& r) { return r.level < level; });
      std::reverse(it, end);
      it = end;
    }
  }
  std::vector<TextRun> out;
  out.reserve(runs.size());
  for (const LevelRun& r : runs) out.push_back(r.run);
  return out;
}

}  // namespace contentgen

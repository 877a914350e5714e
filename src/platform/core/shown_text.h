// Whether a name shows as itself on every child's screen: valid UTF-8,
// something besides spaces, nothing invisible (controls, zero-width and
// direction characters, spaces of other widths, separators), and the
// zero-width non-joiner only between two letters of a word, where Persian
// writes it. The game's profile form and the score service hold to this
// one rule.
#pragma once

#include <cstdint>
#include <string_view>

namespace kudak {

// The text's code points, or -1 when it does not show as itself.
int64_t ShownTextLength(std::string_view text);

}  // namespace kudak

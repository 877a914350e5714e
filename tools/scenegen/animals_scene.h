// The Animals puzzle's scene: every animal of the recipe as a jigsaw
// structure (pieces and outlines from its pieces.json, the assembled and
// scattered layouts), the animal carousel, the pause panel, the star burst,
// the tutorial hand with one step per piece of the tutorial animal, and
// the coin counter.
#pragma once

#include <string>

namespace scenegen {
void WriteAnimalsScene(const std::string& recipe, const std::string& assetDir, const std::string& out);
}

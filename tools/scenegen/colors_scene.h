// The Colours game's scene for its pack: for each colour of the recipe (in
// the colours' enumeration order) its jar in the middle with its two pour
// points, its written name above it and its small bucket; the four bucket
// places on the table, the background, the coin counter, the pause button
// and panel and the win animation. Writes into the pack's staging folder
// and returns the built assets the scene names, which the pack must carry.
#pragma once

#include <string>
#include <vector>

namespace scenegen {
std::vector<std::string> WriteColorsScene(const std::string& recipe, const std::string& assetDir,
                                          const std::string& stageDir);
}

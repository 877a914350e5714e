// The Shapes game's scene for its pack: every composite of the recipe (its
// outline map, final picture and pieces from its pieces.json, each piece
// with a rig of its own written beside the scene), the tray on the left at
// the rings of the content's tray picture, the background, the coin
// counter, the pause button and panel, the win animation, and the tutorial
// hand with one step per piece of the second composite. Writes into the
// pack's staging folder and returns the built assets the scene names,
// which the pack must carry.
#pragma once

#include <string>
#include <vector>

namespace scenegen {
std::vector<std::string> WriteShapesScene(const std::string& recipe, const std::string& assetDir,
                                          const std::string& stageDir);
}

// The fruit stall's scene for its pack: the shop's backdrop, awning and
// counter, the recipe's customers (eight, asking together for every good)
// with their rigs and voice lines, six basket slots, the basket template
// with a picture of every good, one loose-goods template per good (each
// with a rig written beside the scene), the coin counter, the pause button
// and panel and the win animation. Writes into the pack's staging folder
// and returns the built assets the scene names, which the pack must carry.
#pragma once

#include <string>
#include <vector>

namespace scenegen {
std::vector<std::string> WriteFruitBuyersScene(const std::string& recipe, const std::string& assetDir,
                                               const std::string& stageDir);
}

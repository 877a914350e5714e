// The Clocks game's scene for its pack: the clock face with its hour and
// minute hands (each a pinned rotation gesture with its applier and a hit
// area wider than the hand), the centre pin, the speaking owl, the home
// button, and the hour and minute voices. Writes into the pack's staging
// folder and returns the built assets the scene names, which the pack
// must carry.
#pragma once

#include <string>
#include <vector>

namespace scenegen {
std::vector<std::string> WriteClocksScene(const std::string& recipe, const std::string& assetDir,
                                          const std::string& stageDir);
}

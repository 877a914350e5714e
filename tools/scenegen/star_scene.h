// The star game's scene: the camera, the background, the star in the
// middle as a button that calls the game, the coin counter and the home
// button, and the game's controller with its voices and the coins a win
// pays. Writes <stageDir>/scenes/<scene>.scene and returns the built assets
// the scene names.
#pragma once

#include <string>
#include <vector>

namespace scenegen {
std::vector<std::string> WriteStarScene(const std::string& recipe, int coins, const std::string& stageDir);
}

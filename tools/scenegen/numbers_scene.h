// The numbers corner's scenes for their packs: the numbers menu
// ("6_Numbers_Menu", with its own pack manager for the three games) and
// the balloons ("Ballons"), bubbles ("Bubbles") and cards ("Cards") games,
// each with its templates, positions, sounds, star burst, win panel, coin
// counter, pause button and panel. Each writes into the pack's staging
// folder and returns the built assets the scene names, which the pack
// must carry (shared sounds, rigs and shell pictures come from the app).
#pragma once

#include <string>
#include <vector>

namespace scenegen {

// The numbers corner's scene of this name, or false when the name is not
// one of its scenes.
bool WriteNumbersScene(const std::string& scene, const std::string& stageDir, std::vector<std::string>& files);

}  // namespace scenegen

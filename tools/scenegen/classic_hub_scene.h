// The classic world's built-in scenes: the hub "main", the islands map
// "11" (opened by the hub's cloud button, whose target is a scene number),
// and the entry scenes: the start-up "classic_start", the intro video
// "classic_video", the word intro "classic_word" and the automatic loader
// "classic_loader". The levels are their own generators' scenes.
#pragma once

#include <string>
#include <vector>

namespace scenegen {

// The islands map's done key of island `island` (1..24): 1 once the
// island's level was won. The levels store it at their end.
std::string IslandDoneKey(int island);

// Writes every scene above into `outDir` (the build's assets/scenes); the
// hub's pack table comes from the games' manifests.
void WriteClassicHubScenes(const std::string& outDir, const std::vector<std::string>& manifests);

}  // namespace scenegen

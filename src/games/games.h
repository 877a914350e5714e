// The games of the build: each registers its component types for scene
// files. The list is src/games/CMakeLists.txt's.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterGameComponentsOfAllGames(ComponentRegistry& registry);
}  // namespace kudak

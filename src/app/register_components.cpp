/*
 * Adds the shell, content and game component types to a new world's registry, before its first
 * scene loads.
 */
#include "app/app.h"
#include "content/content_components.h"
#include "games/games.h"
#include "shell/shell_components.h"

namespace kudak {

void RegisterGameComponents(World& world) {
  RegisterShellComponents(world.Registry());
  RegisterContentComponents(world.Registry());
  RegisterGameComponentsOfAllGames(world.Registry());
}

}  // namespace kudak

#include "app/app.h"
#include "classic/levels/classic_levels_components.h"
#include "content/content_components.h"
#include "games/games.h"
#include "shell/shell_components.h"

namespace kudak {

void RegisterGameComponents(World& world) {
  RegisterShellComponents(world.Registry());
  RegisterContentComponents(world.Registry());
  RegisterGameComponentsOfAllGames(world.Registry());
  RegisterClassicLevelsComponents(world.Registry());
}

}  // namespace kudak

/*
 * Adds the component types of the kit, content, rewards, shell and games to a world's registry;
 * Boot calls it before the first scene loads.
 */
#include "app/app.h"
#include "content/content_components.h"
#include "games/games.h"
#include "kit/kit_components.h"
#include "rewards/rewards_components.h"
#include "shell/shell_components.h"

namespace kudak {

void RegisterGameComponents(World& world) {
  RegisterKitComponents(world.Registry());
  RegisterContentComponents(world.Registry());
  RegisterRewardsComponents(world.Registry());
  RegisterShellComponents(world.Registry());
  RegisterGameComponentsOfAllGames(world.Registry());
}

}  // namespace kudak

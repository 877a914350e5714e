#include "app/app.h"
#include "games/animals/animals_components.h"
#include "shell/shell_components.h"

namespace kudak {

void RegisterGameComponents(World& world) {
  RegisterShellComponents(world.Registry());
  RegisterAnimalsComponents(world.Registry());
}

}  // namespace kudak

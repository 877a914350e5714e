#include "app/app.h"
#include "content/content_components.h"
#include "games/animals/animals_components.h"
#include "shell/shell_components.h"

namespace kudak {

void RegisterGameComponents(World& world) {
  RegisterShellComponents(world.Registry());
  RegisterContentComponents(world.Registry());
  RegisterAnimalsComponents(world.Registry());
}

}  // namespace kudak

#include "app/app.h"
#include "shell/shell_components.h"

namespace kudak {

void RegisterGameComponents(World& world) { RegisterShellComponents(world.Registry()); }

}  // namespace kudak

// Registers the Animals puzzle's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterAnimalsComponents(ComponentRegistry& registry);
}  // namespace kudak

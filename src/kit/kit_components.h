// Registers the game kit's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterKitComponents(ComponentRegistry& registry);
}  // namespace kudak

// Registers the star game's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterStarComponents(ComponentRegistry& registry);
}  // namespace kudak

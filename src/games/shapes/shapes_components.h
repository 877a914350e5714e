// Registers the Shapes game's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterShapesComponents(ComponentRegistry& registry);
}  // namespace kudak

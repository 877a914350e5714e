// Registers the Clocks game's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterClocksComponents(ComponentRegistry& registry);
}  // namespace kudak

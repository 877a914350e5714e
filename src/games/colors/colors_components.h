// Registers the Colours game's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterColorsComponents(ComponentRegistry& registry);
}  // namespace kudak

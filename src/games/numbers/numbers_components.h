// Registers the numbers corner's component types for scene files: the
// numbers menu and its three games.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterNumbersComponents(ComponentRegistry& registry);
}  // namespace kudak

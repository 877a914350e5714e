// Registers the app shell's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterShellComponents(ComponentRegistry& registry);
}  // namespace kudak

// Registers the classic world's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterClassicComponents(ComponentRegistry& registry);
}  // namespace kudak

// Registers the fruit stall's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterFruit_buyersComponents(ComponentRegistry& registry);
}  // namespace kudak

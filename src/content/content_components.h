// Registers the content-delivery component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterContentComponents(ComponentRegistry& registry);
}  // namespace kudak

// Registers the engine's own component types (renderers, hit areas, UI
// widgets, audio sources...) so scene files can name them.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterBuiltinComponents(ComponentRegistry& registry);
}  // namespace kudak

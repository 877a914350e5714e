// Registers the engine's own component types (renderers, hit areas, UI
// widgets, audio sources...) so scene files can name them, and the asset
// kinds that name pictures of their own (rigs) with the scene manager.
#pragma once

namespace kudak {
class World;
void RegisterBuiltinComponents(World& world);
}  // namespace kudak

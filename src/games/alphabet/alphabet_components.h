// Registers the Alphabet game's component types for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterAlphabetComponents(ComponentRegistry& registry);
}  // namespace kudak

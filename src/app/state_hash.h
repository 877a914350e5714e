// A fingerprint of the running game, for catching nondeterminism: the
// same scenario replayed with the same seed must reach the same state
// frame for frame. The state text covers the clock, every object (path,
// active flag, layer, tag, transform) with every component's reflected
// fields, and the sound timeline; the hash is 64-bit FNV-1a of that text.
// Nothing here holds on to the world.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kudak {

class World;

// One line per object, component and sound event, in scene order.
std::string StateText(World& world);
uint64_t StateHash(std::string_view stateText);

}  // namespace kudak

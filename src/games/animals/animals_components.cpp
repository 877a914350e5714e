/*
 * Makes the puzzle's component types known to the registry, one call per type, so a new component
 * type here needs its own Register line.
 */
#include "games/animals/animals_components.h"

#include "games/animals/animals_items_menu.h"
#include "games/animals/animals_puzzle_gameplay.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterAnimalsComponents(ComponentRegistry& r) {
  r.Register<AnimalPiece>();
  r.Register<AnimalPieceFlatMap>();
  r.Register<AnimalPuzzleStructure>();
  r.Register<AnimalMenuCell>();
  r.Register<AnimalsItemsMenu>();
  r.Register<AnimalsPuzzle_GamePlay>();
}

}  // namespace kudak

/*
 * Hands the game's five component types to the registry one by one; a new component class needs
 * its own line here.
 */
#include "games/alphabet/alphabet_components.h"

#include "games/alphabet/alphabet_tarkib_gameplay.h"
#include "games/alphabet/alphabets_items_menu.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterAlphabetComponents(ComponentRegistry& r) {
  r.Register<Spiny_Alphabet>();
  r.Register<AlphabetInTarkib>();
  r.Register<AlphabetMenuCell>();
  r.Register<AlphabetsItemsMenu>();
  r.Register<AlphabetTarkib_GamePlay>();
}

}  // namespace kudak

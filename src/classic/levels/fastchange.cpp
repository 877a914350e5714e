/*
 * Sets six scene objects in one call with no waiting; faaast is exposed by name, and the helpers
 * skip a reference that is empty.
 */
#include "classic/levels/fastchange.h"

#include "classic/levels/level_bits.h"

namespace kudak {

void fastchange::Fields(FieldVisitor& v) {
  v("changescene", changescene);
  v("obj2", obj2);
  v("skeleUnit", skeleUnit);
  v("spineharf", spineharf);
  v("kalame2", kalame2);
  v("GameManager", GameManager);
}

void fastchange::faaast() {
  // The remaining steps do not wait for this state to finish.
  classic::PlayState(changescene, "j1tok2");
  classic::Show(obj2, true);
  classic::PlayAnim(skeleUnit, "idle");
  classic::PlayState(spineharf, "idle");
  classic::Show(kalame2, true);
  classic::Show(GameManager, false);
}

}  // namespace kudak

/*
 * Reacts to a contact by showing four objects, provided both sides carry the same name.
 */
#include "classic/levels/maindrop_controller.h"

#include "classic/levels/level_bits.h"
#include "platform/core/object.h"
#include "platform/physics/hit_area.h"

namespace kudak {

void maindropController::Fields(FieldVisitor& v) {
  v("btn1", btn1);
  v("btn2", btn2);
  v("btn3", btn3);
  v("nextTarget", nextTarget);
}

void maindropController::OnContactBegin(Collider2D&, Collider2D& other) {
  // Names must match exactly; other pieces touching the target change nothing.
  if (other.object().name != object().name) return;
  for (const auto* o : {&btn1, &btn2, &btn3, &nextTarget}) classic::Show(*o, true);
}

}  // namespace kudak

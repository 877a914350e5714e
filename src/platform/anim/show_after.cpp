#include "platform/anim/show_after.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kudak {

void ShowAfter::Update() {
  if (done_) return;
  elapsed_ += world().DeltaTimeFor(object());
  // Frame steps are float sums; a delay of exactly N frames acts in frame N.
  if (elapsed_ + 1e-5f < delay) return;
  done_ = true;
  if (Object* o = target.Get()) o->SetActive(active);
}

}  // namespace kudak

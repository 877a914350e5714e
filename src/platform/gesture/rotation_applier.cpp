/*
 * Adds each step reported by the gesture to the object's local rotation, from OnEnable until the
 * subscription is cleared; without a gesture it does nothing.
 */
#include "platform/gesture/rotation_applier.h"

#include <cmath>

#include "platform/core/object.h"

namespace kudak {

float RotationApplier::Normalized(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  // fmod keeps the sign: -30 becomes 330, while 725 gives 5.
  if (r < 0) r += 360;
  return r >= 360 ? 0 : r;  // fmod of a tiny negative can round up to 360
}

void RotationApplier::OnEnable() {
  if (!gesture) gesture = object().GetComponent<PinnedRotationGesture>();
  PinnedRotationGesture* g = gesture.Get();
  if (!g) return;
  subscription_ += g->rotated.Add([this](float delta) {
    if (!isActiveAndEnabled()) return;
    object().SetLocalRotation(Normalized(object().localRotation() + delta));
  });
}

}  // namespace kudak

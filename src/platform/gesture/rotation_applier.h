// The applier of a pinned rotation gesture: turns the object it sits on by
// each step the gesture reports, while the finger moves. The local Z
// rotation is kept in [0, 360), counter-clockwise, so a turn past twelve
// wraps instead of counting on. Without a gesture set, it applies the one
// on its own object. Switched off, it leaves the object where it is.
#pragma once

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/gesture/pinned_rotation_gesture.h"

namespace kudak {

class RotationApplier : public Component {
  KUDAK_COMPONENT(RotationApplier)

  Ref<PinnedRotationGesture> gesture;  // optional: this object's own gesture when unset

  void Fields(FieldVisitor& v) override { v("gesture", gesture); }
  void OnEnable() override;
  void OnDisable() override { subscription_.Clear(); }

  // An angle in degrees brought into [0, 360).
  static float Normalized(float degrees);

 private:
  Subscriptions subscription_;
};

}  // namespace kudak

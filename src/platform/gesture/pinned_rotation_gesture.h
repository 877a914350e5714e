// The pinned rotation gesture: one finger turns an object about a fixed
// pivot. The gesture sits on the object that is turned; a press lands on it
// when the topmost hit area under the finger belongs to that object or one
// of its children (so a hand drawn above another is the one taken) and no
// user-interface element lies over the point. From then on the gesture
// follows that finger alone: each move reports the change of the finger's
// angle about the pivot (`rotated`, degrees counter-clockwise, never more
// than half a turn in one step), and its release reports the end of the
// turn (`turnEnded`). Another finger neither takes over nor starts a second
// turn while one is held, and a finger right on the pivot, where the angle
// means nothing, turns nothing.
//
// The gesture only measures; an applier (rotation_applier.h) turns the
// object. Switching the gesture off (or hiding it) mid-turn drops the turn
// without reporting its end.
#pragma once

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/math.h"

namespace kudak {

class PinnedRotationGesture : public Component {
  KUDAK_COMPONENT(PinnedRotationGesture)

  // --- scene configuration
  Ref<Object> pivot;  // optional: the point turned about; the object's own position when unset

  // --- run time
  EventList<float> rotated;
  EventList<> turnEnded;

  bool turning() const { return finger_ >= 0; }
  int finger() const { return finger_; }
  Vec2 PivotPosition() const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // Counter-clockwise degrees from `from` to `to`, in (-180, 180].
  static float AngleDelta(float from, float to);

 private:
  void OnPressed(const std::vector<Pointer>& pointers);
  void OnMoved(const std::vector<Pointer>& pointers);
  void OnReleased(const std::vector<Pointer>& pointers);
  bool Hits(Vec2 screen) const;
  // The finger's angle about the pivot; false when it is too near the pivot.
  bool AngleAt(Vec2 screen, float& degrees) const;
  void Follow(Vec2 screen);

  Subscriptions input_;
  int finger_ = -1;
  float lastAngle_ = 0;
  bool hasAngle_ = false;
};

}  // namespace kudak

// A drop that falls under gravity. The child carries it; let go, it falls
// (its body turns dynamic) with a bubble effect and sound until it either
// meets the area of its own name, which catches it (also while it is still
// being carried), or lands on the ground ("zamin") or a shelf ("1", "2",
// "3"), where it stops and may be picked up again. A caught drop stays:
// its own area goes off and its scene event tells the level.
//
// Picked up again after landing or mid-fall, the body is held still
// (kinematic, no speed) while carried, so the finger and gravity do not
// pull against each other.
#pragma once

#include "classic/levels/touchable.h"
#include "platform/core/action_list.h"

namespace kudak {

class DrageQollab : public Touchable {
  KUDAK_COMPONENT(DrageQollab)

  Ref<Object> laki;        // the reaction character
  Ref<Object> pop;         // the bubble effect while falling
  Ref<Object> bubble;      // the falling sound
  Ref<Object> snd;         // the caught sound
  Ref<Object> lastbox, newbox;
  ActionList onCaught;     // scene event once caught

  // --- run time
  bool falling = false;
  bool caught = false;

  void Fields(FieldVisitor& v) override;
  void OnContactBegin(Collider2D& mine, Collider2D& other) override;

 protected:
  void OnTouchDown(Vec2 finger) override;
  void OnTouchDrag(Vec2 finger) override;
  void OnTouchUp(Vec2 finger) override;

 private:
  void Fix();
  void Catch(Object& slot);
};

}  // namespace kudak

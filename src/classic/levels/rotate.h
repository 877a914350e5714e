// A turn knob: the object turns with the finger about its own centre,
// keeping the angle between the finger and the object's right axis that
// it had at the press.
#pragma once

#include "classic/levels/touchable.h"

namespace kudak {

class rotate : public Touchable {
  KUDAK_COMPONENT(rotate)

  float baseAngle = 0;  // degrees, stored at the press

  void Fields(FieldVisitor& v) override { v("baseAngle", baseAngle); }

 protected:
  void OnTouchDown(Vec2 finger) override;
  void OnTouchDrag(Vec2 finger) override;

 private:
  float FingerAngle(Vec2 finger) const;
};

}  // namespace kudak

#include "classic/levels/rotate.h"

#include <cmath>

#include "platform/core/object.h"

namespace kudak {

constexpr float kDegreesPerRadian = 57.29578f;

// The finger's direction from the object as an angle; the world plane
// maps to the screen without turning, so the angle is the screen's.
float rotate::FingerAngle(Vec2 finger) const {
  const Vec3 p = object().position();
  return std::atan2(finger.y - p.y, finger.x - p.x) * kDegreesPerRadian;
}

void rotate::OnTouchDown(Vec2 finger) { baseAngle = FingerAngle(finger) - object().rotation(); }

void rotate::OnTouchDrag(Vec2 finger) { object().SetRotation(FingerAngle(finger) - baseAngle); }

}  // namespace kudak

#include "classic/levels/rotate.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/render/camera.h"

namespace kudak {

constexpr float kDegreesPerRadian = 57.29578f;

// The finger's direction from the object, in screen space, as an angle.
float rotate::FingerAngle(Vec2 screen) const {
  const Vec3 p = object().position();
  const Vec2 centre = WorldToScreenMatrix(world()).Apply({p.x, p.y});
  return std::atan2(screen.y - centre.y, screen.x - centre.x) * kDegreesPerRadian;
}

void rotate::OnTouchDown(Vec2 screen) { baseAngle = FingerAngle(screen) - object().rotation(); }

void rotate::OnTouchDrag(Vec2 screen) { object().SetRotation(FingerAngle(screen) - baseAngle); }

}  // namespace kudak

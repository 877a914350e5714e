/*
 * Each showing resets local x, keeps y and z, and glides at constant speed.
 */
#include "games/numbers/fly_by.h"

#include "platform/core/object.h"

namespace kudak {

void FlyBy::OnEnable() {
  Object& o = object();
  const Vec3 at = o.localPosition();
  o.SetLocalPosition({fromX, at.y, at.z});
  flight_ = TweenLocalMoveX(o, toX, seconds).SetEase(Ease::Linear);
}

}  // namespace kudak

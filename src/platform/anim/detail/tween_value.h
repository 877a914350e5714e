// What a typed tween (tween.h) hands the manager: its value as up to four
// floats, with a getter and a setter, and the target that bounds its life.
// Used by tween.h's templates; game code never names these.
#pragma once

#include <functional>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kudak {
class TweenHandle;
}

namespace kudak::detail {

// Values travel as up to four floats: 1 (float), 3 (Vec3) or 4 (Color).
struct TweenValue {
  float v[4] = {0, 0, 0, 0};
};
using TweenGetter = std::function<TweenValue()>;
using TweenSetter = std::function<void(const TweenValue&)>;

struct TweenParams {
  Ref<Entity> target;  // unset: bound to nothing, runs until done or killed
  int dims = 1;
  TweenValue end;  // the end value; for a punch, the punch offset
  float duration = 0;
  TweenGetter get;
  TweenSetter set;
  bool punch = false;
  int vibrato = 10;
  float elasticity = 1;
};
TweenHandle StartTween(TweenParams params);

inline TweenValue Pack(float f) { return {{f, 0, 0, 0}}; }
inline TweenValue Pack(Vec3 p) { return {{p.x, p.y, p.z, 0}}; }
inline TweenValue Pack(Color c) { return {{c.r, c.g, c.b, c.a}}; }
inline Vec3 ToVec3(const TweenValue& v) { return {v.v[0], v.v[1], v.v[2]}; }
inline Color ToColor(const TweenValue& v) { return {v.v[0], v.v[1], v.v[2], v.v[3]}; }

}  // namespace kudak::detail

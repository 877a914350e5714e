// A touch on a component's own object: the classic world's buttons and
// characters react when the first finger goes down on a hit area of their
// own object (the topmost area under the finger), the way the scene
// editor's objects did. Subscribes to the scene's touch relay; the owner
// calls Enable from OnEnable and Start (the relay may wake later) and
// Disable from OnDisable.
#pragma once

#include <functional>

#include "platform/core/action.h"
#include "kit/my_touch_manager.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kudak {

class Component;
class Object;

class OwnTouch {
 public:
  // `down` gets the world point of a press on the object; `move` and `up`
  // (optional) the world points of that finger until it is released.
  void Enable(Component& owner, std::function<void(Vec2)> down, std::function<void(Vec2)> move = {},
              std::function<void(Vec2)> up = {});
  void Disable() { touches_.Clear(); held_ = false; }
  bool held() const { return held_; }

  // Whether a world point lies on the object's topmost hit area.
  static bool Hits(const Object& object, Vec2 worldPoint);

 private:
  TouchSubscription touches_;
  bool held_ = false;
};

}  // namespace kudak

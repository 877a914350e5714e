#include "shell/my_touch_manager.h"

namespace kudak {

void MyTouchManager::Awake() {
  if (!Instance) Instance = this;
}

void MyTouchManager::OnEnable() {
  auto& in = world().System<Input>();
  // One call per event, with the first pointer; further fingers are ignored.
  auto relay = [](EventList<Vec2>& list) {
    return [&list](const std::vector<Pointer>& ps) {
      if (!ps.empty() && !list.Empty()) list.Invoke(ps.front().position);
    };
  };
  pressedToken_ = in.pointersPressed.Add(relay(onPressed));
  updatedToken_ = in.pointersUpdated.Add(relay(onUpdated));
  releasedToken_ = in.pointersReleased.Add(relay(onReleased));
}

void MyTouchManager::OnDisable() {
  auto& in = world().System<Input>();
  in.pointersPressed.Remove(pressedToken_);
  in.pointersUpdated.Remove(updatedToken_);
  in.pointersReleased.Remove(releasedToken_);
}

}  // namespace kudak

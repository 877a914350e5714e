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
  gestures_ += in.pointersPressed.Add(relay(onPressed));
  gestures_ += in.pointersUpdated.Add(relay(onUpdated));
  gestures_ += in.pointersReleased.Add(relay(onReleased));
}

void MyTouchManager::OnDisable() { gestures_.Clear(); }

}  // namespace kudak

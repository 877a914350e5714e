#include "kit/my_touch_manager.h"

#include <algorithm>

namespace kudak {

void MyTouchManager::Awake() {
  if (!Instance) Instance = this;
}

// The first finger down is the one reported, press to release; a finger
// that lands while it is down is not reported at all, so a second finger
// cannot take over what the first one holds.
void MyTouchManager::OnEnable() {
  auto& in = world().System<Input>();
  auto tracked = [this](const std::vector<Pointer>& ps) {
    return std::ranges::find_if(ps, [this](const Pointer& p) { return p.id == finger_; });
  };
  gestures_ += in.pointersPressed.Add([this](const std::vector<Pointer>& ps) {
    if (ps.empty() || finger_ >= 0) return;
    finger_ = ps.front().id;
    if (!onPressed.Empty()) onPressed.Invoke(ps.front().position);
  });
  gestures_ += in.pointersUpdated.Add([this, tracked](const std::vector<Pointer>& ps) {
    auto p = tracked(ps);
    if (p != ps.end() && !onUpdated.Empty()) onUpdated.Invoke(p->position);
  });
  gestures_ += in.pointersReleased.Add([this, tracked](const std::vector<Pointer>& ps) {
    auto p = tracked(ps);
    if (p == ps.end()) return;
    finger_ = -1;
    if (!onReleased.Empty()) onReleased.Invoke(p->position);
  });
}

void MyTouchManager::OnDisable() {
  gestures_.Clear();
  finger_ = -1;
}

}  // namespace kudak

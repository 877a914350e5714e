#include "kit/my_touch_manager.h"

#include <algorithm>
#include <utility>

namespace kudak {

void MyTouchManager::Awake() {
  if (Instance) return;
  Instance = this;
  auto waiting = std::exchange(waiting_, {});
  for (auto& w : waiting)
    if (auto state = w.lock()) Join(*this, state);
}

void MyTouchManager::Subscribe(TouchSubscription& touches, std::function<void(Vec2)> pressed,
                               std::function<void(Vec2)> updated, std::function<void(Vec2)> released) {
  if (!touches.Empty()) return;
  touches.state_ = std::make_shared<TouchSubscription::State>();
  touches.state_->pressed = std::move(pressed);
  touches.state_->updated = std::move(updated);
  touches.state_->released = std::move(released);
  if (MyTouchManager* relay = Instance.Get()) return Join(*relay, touches.state_);
  std::erase_if(waiting_, [](auto& w) { return w.expired(); });
  waiting_.push_back(touches.state_);
}

// Each call holds the state, so a callback may end its own subscription
// while it runs.
void MyTouchManager::Join(MyTouchManager& relay, const std::shared_ptr<TouchSubscription::State>& state) {
  using Member = std::function<void(Vec2)> TouchSubscription::State::*;
  auto through = [weak = std::weak_ptr(state)](Member m) {
    return [weak, m](Vec2 p) {
      if (auto s = weak.lock(); s && (*s).*m) ((*s).*m)(p);
    };
  };
  state->lists += relay.onPressed.Add(through(&TouchSubscription::State::pressed));
  state->lists += relay.onUpdated.Add(through(&TouchSubscription::State::updated));
  state->lists += relay.onReleased.Add(through(&TouchSubscription::State::released));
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

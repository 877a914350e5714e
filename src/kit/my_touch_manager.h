// The touch relay of a game scene: turns the gesture events into three
// plain callback lists carrying the screen position of the first finger,
// from its press to its release; other fingers are not reported. Games
// subscribe once when they are enabled and drop the subscription when they
// are disabled; one made before the scene's relay woke waits for it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/input.h"

namespace kudak {

// A subscriber's hold on the relay's three lists. Dropping it (or Clear)
// ends it, whether it is on a relay or still waiting for one.
class TouchSubscription {
 public:
  TouchSubscription() = default;
  TouchSubscription(const TouchSubscription&) {}  // a copied component subscribes for itself
  TouchSubscription& operator=(const TouchSubscription&) { return *this; }
  TouchSubscription(TouchSubscription&&) noexcept = default;
  TouchSubscription& operator=(TouchSubscription&&) noexcept = default;

  bool Empty() const { return !state_; }
  void Clear() { state_.reset(); }

 private:
  friend class MyTouchManager;
  struct State {
    std::function<void(Vec2)> pressed, updated, released;
    Subscriptions lists;
  };
  std::shared_ptr<State> state_;
};

class MyTouchManager : public Component {
  KUDAK_COMPONENT(MyTouchManager)

  // The relay of the running scene; a relay of an unloaded scene reads empty.
  inline static Ref<MyTouchManager> Instance;

  EventList<Vec2> onPressed;
  EventList<Vec2> onUpdated;
  EventList<Vec2> onReleased;

  // The three lists of the running relay into `touches`, unless it holds
  // them already. Without a relay yet, the subscription waits for the next
  // one to wake.
  static void Subscribe(TouchSubscription& touches, std::function<void(Vec2)> pressed,
                        std::function<void(Vec2)> updated, std::function<void(Vec2)> released);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static void Join(MyTouchManager& relay, const std::shared_ptr<TouchSubscription::State>& state);
  inline static std::vector<std::weak_ptr<TouchSubscription::State>> waiting_;

  Subscriptions gestures_;
  int finger_ = -1;  // the pointer being reported; -1 while no finger is down
};

}  // namespace kudak

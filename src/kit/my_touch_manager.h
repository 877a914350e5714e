// The touch relay of a game scene: turns the gesture events into three
// plain callback lists carrying the screen position of the first finger,
// from its press to its release; other fingers are not reported. Games subscribe while they are enabled and drop their
// subscriptions when they are disabled (action.h).
#pragma once

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/input.h"

namespace kudak {

class MyTouchManager : public Component {
  KUDAK_COMPONENT(MyTouchManager)

  // The relay of the running scene; a relay of an unloaded scene reads empty.
  inline static Ref<MyTouchManager> Instance;

  EventList<Vec2> onPressed;
  EventList<Vec2> onUpdated;
  EventList<Vec2> onReleased;

  // The three lists of the running relay into `touches`, unless it holds
  // them already (a subscriber calls this when enabled and again at Start,
  // in case the relay woke later) or there is no relay yet.
  template <class Pressed, class Updated, class Released>
  static void SubscribeOnce(Subscriptions& touches, Pressed pressed, Updated updated, Released released) {
    MyTouchManager* relay = Instance.Get();
    if (!touches.Empty() || !relay) return;
    touches += relay->onPressed.Add(std::move(pressed));
    touches += relay->onUpdated.Add(std::move(updated));
    touches += relay->onReleased.Add(std::move(released));
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Subscriptions gestures_;
  int finger_ = -1;  // the pointer being reported; -1 while no finger is down
};

}  // namespace kudak

// The touch relay of a game scene: turns the gesture events into three
// plain callback lists carrying the screen position of the first finger of
// each event. Games add their handlers while they are enabled and remove
// the same ones (by token) when they are disabled.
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

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  using Token = EventList<const std::vector<Pointer>&>::Token;
  Token pressedToken_ = 0, updatedToken_ = 0, releasedToken_ = 0;
};

}  // namespace kudak

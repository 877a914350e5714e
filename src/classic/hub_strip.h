// The hub's level strip (`HubStrip`): the level buttons, with their
// shadows, locks and the first one's hand, ride on one object wider than
// the screen, and the hub's scroll bar says where along it the child looks:
// at 0 the strip stands where the scene put it, at 1 it has moved `travel`
// world units to the left. A finger swiped over the empty hub (on no hit
// area and no user-interface element) moves the strip with it and the bar
// along; the bar, dragged or tapped, moves the strip. The strip follows
// the bar's value every frame, so a value restored by a level button is
// where the strip stands on the first frame drawn.
//
// The swipe reads the scene's touch relay, which reports only the first
// finger: a second finger landing on a button mid-swipe presses nothing.
#pragma once

#include "platform/core/action.h"
#include "kit/my_touch_manager.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/scrollbar.h"

namespace kudak {

class HubStrip : public Component {
  KUDAK_COMPONENT(HubStrip)

  Ref<Object> strip;
  Ref<Scrollbar> scroll;
  float travel = 19.2f;  // world units between value 0 and 1

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;

  bool isSwiping() const { return swiping_; }

 private:
  void Follow();
  void Pressed(Vec2 screen);
  void Moved(Vec2 screen);

  TouchSubscription touches_;
  float originX_ = 0;  // the strip's local x at value 0
  bool swiping_ = false;
  Vec2 last_{};        // the swiping finger's last screen point
};

}  // namespace kudak

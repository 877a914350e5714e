// A strip of the world wider than the screen that slides along X: the
// child swipes it where nothing else takes the press, and when scrolling
// is switched on again (a carried character let go) it glides by itself
// until `follow` stands at world x `followX`, so the way ahead comes into
// view; a swipe that leaves `follow` off the screen glides it back the
// same way, so the child never loses it. Its local x stays within
// minX..maxX. Switched off (SetScrolling)
// it neither follows a swipe nor glides; `locked` keeps swipes out for
// good but still lets a glide asked for by GlideTo finish.
#pragma once

#include "classic/levels/touchable.h"

namespace kudak {

class ScrollStrip : public Touchable {
  KUDAK_COMPONENT(ScrollStrip)

  float minX = 0;
  float maxX = 0;
  Ref<Object> follow;
  float followX = 0;
  float glideSpeed = 3;  // 1/s: how quickly a glide closes the gap

  // --- run time
  bool scrolling = true;
  bool locked = false;
  bool gliding = false;
  float target = 0;  // local x a glide heads for

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  void SetScrolling(bool on);
  // Glides until `what` stands at world x `worldX` (as far as the limits allow).
  void GlideTo(const Ref<Object>& what, float worldX);
  float Clamp(float x) const;
  // Whether `follow` stands inside the screen's width.
  bool FollowInView();

 protected:
  void OnTouchDown(Vec2 finger) override;
  void OnTouchDrag(Vec2 finger) override;
  void OnTouchUp(Vec2 finger) override;

 private:
  float lastFingerX_ = 0;
};

}  // namespace kudak

/*
 * Slides an object sideways, either directly with the finger or by a glide that Update eases along
 * frame by frame. GlideTo only works out target and sets gliding; Update does the moving and
 * clears the flag on arrival. The touch handlers and SetScrolling share that flag, so a press can
 * end a glide and a release can start one.
 */
#include "classic/levels/scroll_strip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace kudak {

void ScrollStrip::Fields(FieldVisitor& v) {
  v("minX", minX);
  v("maxX", maxX);
  v("follow", follow);
  v("followX", followX);
  v("glideSpeed", glideSpeed);
  v("scrolling", scrolling);
  v("locked", locked);
  v("gliding", gliding);
}

void ScrollStrip::Start() {
  Touchable::Start();
  Vec3 p = object().localPosition();
  p.x = Clamp(p.x);
  object().SetLocalPosition(p);
}

// std::clamp needs its lower limit first, so limits entered the wrong way round still work.
float ScrollStrip::Clamp(float x) const { return std::clamp(x, std::min(minX, maxX), std::max(minX, maxX)); }

void ScrollStrip::SetScrolling(bool on) {
  scrolling = on;
  gliding = false;
  if (on && !locked) GlideTo(follow, followX);
}

// A strip at local -2 with `what` at world 5 and worldX 1 heads for -2 + (1 - 5) = -6, if the
// limits allow it.
void ScrollStrip::GlideTo(const Ref<Object>& what, float worldX) {
  const Object* o = what.Get();
  if (!o) return;
  // The strip is not rotated or scaled, so a world shift is a local one.
  target = Clamp(object().localPosition().x + (worldX - o->position().x));
  gliding = true;
}

void ScrollStrip::Update() {
  if (!gliding) return;
  Vec3 p = object().localPosition();
  const float gap = target - p.x;
  const float dt = world().deltaTime();
  if (std::fabs(gap) < 0.01f) {
    p.x = target;
    gliding = false;
  } else {
    // With glideSpeed 3 and dt 0.1 a gap of 2 shrinks by 0.6; the cap at 1 keeps a long frame from
    // overshooting.
    p.x += gap * std::min(1.0f, glideSpeed * dt);
  }
  object().SetLocalPosition(p);
}

void ScrollStrip::OnTouchDown(Vec2 finger) {
  lastFingerX_ = finger.x;
  if (scrolling && !locked) gliding = false;  // the finger takes over
}

void ScrollStrip::OnTouchDrag(Vec2 finger) {
  const float dx = finger.x - lastFingerX_;
  // Kept up to date even while swipes are ignored, so the strip does not jump when scrolling comes
  // back mid-touch.
  lastFingerX_ = finger.x;
  if (!scrolling || locked) return;
  Vec3 p = object().localPosition();
  p.x = Clamp(p.x + dx);
  object().SetLocalPosition(p);
}

bool ScrollStrip::FollowInView() {
  const Object* o = follow.Get();
  if (!o) return true;
  const float left = ScreenToWorldPoint(world(), {0, 0}).x;
  const float right = ScreenToWorldPoint(world(), {static_cast<float>(world().System<Screen>().width), 0}).x;
  const float x = o->position().x;
  return x >= std::min(left, right) && x <= std::max(left, right);
}

void ScrollStrip::OnTouchUp(Vec2) {
  if (scrolling && !locked && !FollowInView()) GlideTo(follow, followX);
}

}  // namespace kudak

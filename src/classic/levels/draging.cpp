/*
 * Carries an object with the finger by keeping the gap measured at the press. OnTouchDown stores
 * that gap and the depth, each OnTouchDrag places the object from them and stops the strip, and
 * OnTouchUp lets the strip move again and picks the rest animation. Update works apart from the
 * touch and pulls the height back into view.
 */
#include "classic/levels/draging.h"

#include <algorithm>
#include <cmath>

#include "classic/levels/level_bits.h"
#include "classic/levels/scroll_strip.h"
#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/list_view.h"
#include "platform/ui/scrollbar.h"

namespace kudak {

void Draging::Fields(FieldVisitor& v) {
  v("Scroll", Scroll);
  v("Sound", Sound);
  v("HasRotation", HasRotation);
  v("isLeft", isLeft);
}

void Draging::Start() {
  Touchable::Start();
  lastX = object().position().x;
}

void Draging::Update() {
  const Vec3 p = object().position();
  const Vec2 s = ScreenToWorldPoint(world(), {0, 0});
  const Vec2 top = ScreenToWorldPoint(world(), {0, static_cast<float>(world().System<Screen>().height)});
  // The two edges are sorted first because clamp needs its low bound below its high one. With
  // edges at 5 and -5, a y of 7 becomes 5.
  const float y = std::clamp(p.y, std::min(s.y, top.y), std::max(s.y, top.y));
  if (y != p.y) object().SetPosition({p.x, y, p.z});
}

void Draging::SetScrolling(bool on) {
  if (!Scroll) return;
  if (auto* strip = Scroll->GetComponent<ScrollStrip>()) strip->SetScrolling(on);
  if (auto* l = Scroll->GetComponent<ListView>()) l->SetEnabled(on);
  if (auto* b = Scroll->GetComponent<Scrollbar>()) b->SetEnabled(on);
}

void Draging::OnTouchDown(Vec2 finger) {
  const Vec3 p = object().position();
  depth = p.z;
  const Vec2 w = finger;
  // An object at x 3 pressed at x 2 stores 1, so a finger at 5 puts it at 6 with no jump.
  offset = {p.x - w.x, p.y - w.y};
  lastX = p.x;
}

// Turned by 180 degrees about the vertical axis reads, on a flat picture,
// as drawn mirrored.
void Draging::Face(bool left) {
  isLeft = left;
  Vec3 s = object().localScale();
  s.x = left ? std::fabs(s.x) : -std::fabs(s.x);
  object().SetLocalScale(s);
}

void Draging::OnTouchDrag(Vec2 finger) {
  SetScrolling(false);
  const Vec2 w = finger;
  object().SetPosition({w.x + offset.x, w.y + offset.y, depth});
  // Drags come repeatedly, so the walk is set only when another animation is on.
  if (classic::AnimName(objectRef()) != "play") classic::PlayAnim(objectRef(), "play", true);
  classic::Show(Sound, true);
  if (HasRotation) {
    const float x = object().position().x;
    // Equal x keeps the present facing, so a purely vertical drag never turns the character.
    if (x < lastX && !isLeft) Face(true);
    else if (x > lastX && isLeft) Face(false);
    lastX = x;
  }
}

void Draging::OnTouchUp(Vec2) {
  classic::Show(Sound, false);
  if (!HasRotation) classic::PlayAnim(objectRef(), "idle");
  else classic::PlayAnim(objectRef(), isLeft ? "idle-left" : "idle-right", true);
  SetScrolling(true);
}

}  // namespace kudak

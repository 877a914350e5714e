#include "classic/hub_strip.h"

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/ui/ui_taps.h"
#include "kit/my_touch_manager.h"
#include "kit/my_utilities.h"

namespace kudak {

void HubStrip::Fields(FieldVisitor& v) {
  v.Required("strip", strip);
  v.Required("scroll", scroll);
  v("travel", travel);
}

void HubStrip::Awake() {
  if (Object* s = strip.Get()) originX_ = s->localPosition().x;
}

void HubStrip::OnEnable() {
  MyTouchManager::Subscribe(
      touches_, [this](Vec2 screen) { Pressed(screen); }, [this](Vec2 screen) { Moved(screen); },
      [this](Vec2) { swiping_ = false; });
}

void HubStrip::Start() {
  OnEnable();
  Follow();
}

void HubStrip::OnDisable() {
  touches_.Clear();
  swiping_ = false;
}

void HubStrip::LateUpdate() { Follow(); }

void HubStrip::Follow() {
  Object* s = strip.Get();
  Scrollbar* bar = scroll.Get();
  if (!s || !bar) return;
  Vec3 p = s->localPosition();
  const float x = originX_ - Clamp01(bar->value) * travel;
  if (p.x != x) s->SetLocalPosition({x, p.y, p.z});
}

void HubStrip::Pressed(Vec2 screen) {
  // A button, a character or a panel has the press; only the empty hub swipes.
  if (world().System<UiTaps>().RaycastUi(screen)) return;
  if (world().System<Physics2D>().OverlapPoint(MyUtilities::GetWorldPosition(screen))) return;
  swiping_ = true;
  last_ = screen;
}

void HubStrip::Moved(Vec2 screen) {
  Scrollbar* bar = scroll.Get();
  if (!swiping_ || !bar || travel <= 0) return;
  // Both points through this frame's camera: the camera drifts with the
  // background, and only the finger's own motion may move the strip.
  const float dx = MyUtilities::GetWorldPosition(screen).x - MyUtilities::GetWorldPosition(last_).x;
  last_ = screen;
  bar->SetValue(bar->value - dx / travel);
  Follow();
}

}  // namespace kudak

/*
 * Turns the touch manager's press, move and release into OnTouchDown, OnTouchDrag and OnTouchUp
 * for one component. Only a press that lands on an enabled hit area of its own object sets
 * touching_, and moves and releases are passed on only while it is set.
 */
#include "classic/levels/touchable.h"

#include "platform/core/object.h"
#include "platform/physics/hit_area.h"
#include "shell/my_touch_manager.h"
#include "shell/my_utilities.h"

namespace kudak {

void Touchable::OnEnable() { Subscribe(); }
void Touchable::Start() { Subscribe(); }

void Touchable::OnDisable() {
  touches_.Clear();
  // A touch cut off here must not go on as a drag after the component is enabled again.
  touching_ = false;
}

void Touchable::Subscribe() {
  MyTouchManager::SubscribeOnce(
      touches_,
      [this](Vec2 p) {
        if (!UnderFinger(p)) return;
        touching_ = true;
        OnTouchDown(p);
      },
      [this](Vec2 p) {
        if (touching_) OnTouchDrag(p);
      },
      [this](Vec2 p) {
        if (!touching_) return;
        touching_ = false;
        OnTouchUp(p);
      });
}

// Only an area that is switched on counts: switching it off is how the
// scenes make a piece untouchable.
bool Touchable::UnderFinger(Vec2 screen) const {
  const Vec2 w = WorldPoint(screen);
  for (const auto& c : object().components()) {
    auto* area = dynamic_cast<Collider2D*>(c.get());
    if (area && area->isActiveAndEnabled() && area->OverlapPoint(w)) return true;
  }
  return false;
}

Vec2 Touchable::WorldPoint(Vec2 screen) { return MyUtilities::GetWorldPosition(screen); }

}  // namespace kudak

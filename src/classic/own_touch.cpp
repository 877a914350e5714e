/*
 * Turns the touch relay's screen events into a single held touch on the owner's object. A press
 * that hits the object sets `held_`, moves pass on only while it is set, and the release clears
 * it. Events arrive in screen coordinates and are converted to world points before a callback gets
 * them.
 */
#include "classic/own_touch.h"

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/hit_area.h"
#include "platform/physics/physics2d.h"
#include "kit/my_touch_manager.h"
#include "kit/my_utilities.h"

namespace kudak {

bool OwnTouch::Hits(const Object& object, Vec2 worldPoint) {
  Collider2D* hit = object.world().System<Physics2D>().OverlapPoint(worldPoint);
  return hit && &hit->object() == &object;
}

void OwnTouch::Enable(Component& owner, std::function<void(Vec2)> down, std::function<void(Vec2)> move,
                      std::function<void(Vec2)> up) {
  // The subscriptions live in the owner, so the owner outlives every call.
  Ref<Object> self = owner.objectRef();
  MyTouchManager::Subscribe(
      touches_,
      [this, self, down](Vec2 screen) {
        Object* o = self.Get();
        Vec2 p = MyUtilities::GetWorldPosition(screen);
        if (!o || !Hits(*o, p)) return;
        held_ = true;
        if (down) down(p);
      },
      [this, move](Vec2 screen) {
        if (held_ && move) move(MyUtilities::GetWorldPosition(screen));
      },
      [this, up](Vec2 screen) {
        // The release of a finger that went down elsewhere stops here, so `up` runs only after a
        // press on this object.
        if (!held_) return;
        held_ = false;
        if (up) up(MyUtilities::GetWorldPosition(screen));
      });
}

}  // namespace kudak

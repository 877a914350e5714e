/*
 * Watches a carried character every frame until it rests on this object's hit area, then runs the
 * arrival once. `Update` polls rather than reacting to contacts, `CharacterOnGoal` does the
 * geometry, and `reached` ends the polling.
 */
#include "classic/levels/drag_goal.h"

#include "classic/levels/draging.h"
#include "classic/levels/level_bits.h"
#include "classic/levels/scroll_strip.h"
#include "platform/core/object.h"
#include "platform/physics/hit_area.h"

namespace kudak {

void DragGoal::Fields(FieldVisitor& v) {
  v.Required("character", character);
  v("strip", strip);
  v("place", place);
  v("stripX", stripX);
  v("show", show);
  v("sound", sound);
  v("onReached", onReached);
  v("reached", reached);
}

// Tests the character's position, one point, against the enabled hit areas; overlapping edges are
// not enough.
bool DragGoal::CharacterOnGoal() const {
  const Draging* c = character.Get();
  if (!c) return false;
  const Vec3 p = c->object().position();
  for (const auto& component : object().components())
    if (const auto* area = dynamic_cast<const Collider2D*>(component.get()); area && area->enabled())
      if (area->OverlapPoint({p.x, p.y})) return true;
  return false;
}

// Checked at rest only: a character carried across its goal on the way
// elsewhere has not been brought there.
void DragGoal::Update() {
  if (reached) return;
  Draging* c = character.Get();
  if (!c || c->touching() || !CharacterOnGoal()) return;
  reached = true;
  classic::SetHitAreas(c->objectRef(), false);
  if (const Object* p = place.Get()) {
    // Only x and y come from `place`; the character keeps its own z.
    const Vec3 at = p->position();
    c->object().SetPosition({at.x, at.y, c->object().position().z});
  }
  if (ScrollStrip* s = strip.Get()) {
    s->locked = true;
    s->GlideTo(objectRef(), stripX);
  }
  for (const Ref<Object>& o : show) classic::Show(o, true);
  classic::PlaySound(sound);
  onReached.Invoke();
}

}  // namespace kudak

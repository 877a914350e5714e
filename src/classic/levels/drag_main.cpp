/*
 * Lets a number be dragged and takes it once it rests released on a same-named area. Contacts only
 * fill `placesUnder_`; `Update` decides, since a number can be let go before or after it touches
 * its place. `isRightPlace` is false during a drag and after placing, and `placed_` ends all touch
 * handling.
 */
#include "classic/levels/drag_main.h"

#include <algorithm>

#include "classic/levels/game_manager.h"
#include "classic/levels/level_bits.h"
#include "platform/core/object.h"
#include "platform/physics/hit_area.h"

namespace kudak {

using classic::PlayAnim;

void DragMain::Fields(FieldVisitor& v) {
  v("gm", gm);
  v("yesss", yesss);
  v("loseee", loseee);
  v("OtherskeleUnit", OtherskeleUnit);
  v("kamrang", kamrang);
  v("isFirst", isFirst);
  v("isPlus", isPlus);
  v("isRightPlace", isRightPlace);
}

void DragMain::OnTouchDown(Vec2) {
  if (placed_) return;
  classic::PlaySound(objectRef());
}

void DragMain::OnTouchDrag(Vec2 finger) {
  if (placed_) return;
  const Vec2 w = finger;
  object().SetPosition({w.x, w.y, 0});
  if (isRightPlace) PlayAnim(objectRef(), "play", true);  // once a drag, so the loop runs on
  isRightPlace = false;
  for (const auto& o : OtherskeleUnit)
    if (o && o.Get() != &object()) PlayAnim(o, "sleep");
}

void DragMain::OnTouchUp(Vec2) {
  if (placed_) return;
  classic::StopSound(objectRef());
  isRightPlace = true;
  PlayAnim(objectRef(), "idle");
  // The wrong sound is queued on each release; `TakePlace` silences it through `Placed_Co` if the
  // place is taken.
  StartSequence(Released_Co());
  for (const auto& o : OtherskeleUnit) {
    if (!o || o.Get() == &object()) continue;
    auto* d = o->GetComponent<DragMain>();
    // Placed numbers hold `isRightPlace` false, so they stay asleep.
    if (d && d->isRightPlace) PlayAnim(o, "idle");
  }
}

Sequence DragMain::Released_Co() {
  co_await Wait(0.1);
  classic::PlaySound(loseee);
}

void DragMain::OnContactBegin(Collider2D&, Collider2D& other) {
  if (other.object().name != object().name) return;
  placesUnder_.push_back(other.objectRef());
}

void DragMain::OnContactEnd(Collider2D&, Collider2D& other) {
  // Refs to destroyed places are dropped as well.
  std::erase_if(placesUnder_, [&](const Ref<Object>& p) { return !p || p.Get() == &other.object(); });
}

void DragMain::Update() {
  if (placed_ || !isRightPlace || touching()) return;
  std::erase_if(placesUnder_, [](const Ref<Object>& p) { return !p; });
  if (!placesUnder_.empty()) TakePlace(*placesUnder_.front());
}

void DragMain::TakePlace(Object& place) {
  placed_ = true;
  object().SetPosition(place.position());
  classic::SetHitAreas(objectRef(), false);
  isRightPlace = false;
  StartSequence(Placed_Co());
  if (GameManager* g = gm.Get()) {
    // `Counter` is grown to four entries first, as index 2 is used for a plus and 0 otherwise.
    if (g->Counter.size() < 4) g->Counter.resize(4, 0);
    ++g->Counter[isPlus ? 2 : 0];
  }
  for (const auto& o : OtherskeleUnit) {
    if (!o || o.Get() == &object()) continue;
    auto* d = o->GetComponent<DragMain>();
    if (d && !d->isRightPlace) PlayAnim(o, "sleep");
  }
  PlayAnim(objectRef(), "end", false);
  if (!isFirst) classic::PlaySound(yesss);
  classic::Show(kamrang, false);
}

Sequence DragMain::Placed_Co() {
  // The wrong sound starts 0.1 s after the release, so stopping it at once would come too early.
  co_await Wait(0.1);
  classic::StopSound(loseee);
  co_await Wait(0.4);
  PlayAnim(objectRef(), "sleep");
}

}  // namespace kudak

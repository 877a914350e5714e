/*
 * Carries one piece from press to release: OnPressed looks up what is under the finger and stores
 * the piece, its start and its offset, OnMoved applies the offset, and OnReleased looks up the
 * drop area and reports it. held and shift end with the drag, while startPosition outlives it so
 * the game can still send the piece home.
 */
#include "kit/drag_and_drop.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "kit/my_utilities.h"

namespace kudak {
namespace {
uint32_t MaskOf(World& w, const std::vector<std::string>& layers) {
  uint32_t mask = 0;
  // Each layer sets the bit of its index: layers 3 and 5 give 8 + 32 = 40.
  for (const auto& name : layers) mask |= 1u << w.LayerIndex(name);
  return mask;
}
}  // namespace

void DragAndDrop::SetLive(bool live) {
  live_ = live;
  if (!live) LetGo();
}

void DragAndDrop::OnPressed(Vec2 screen) {
  World* w = World::Current();
  if (!live_ || held || !w) return;  // one finger at a time
  const Vec2 p = MyUtilities::GetWorldPosition(screen);
  std::vector<std::string> layers = rules_.pickLayers;
  // Blockers join the lookup so that one lying on top is the hit found, instead of the piece
  // beneath it.
  layers.insert(layers.end(), rules_.blockLayers.begin(), rules_.blockLayers.end());
  Collider2D* hit = w->System<Physics2D>().OverlapPoint(p, MaskOf(*w, layers));
  if (!hit) return;
  Object& o = hit->object();
  const std::string_view layer = o.layerName();
  if (std::ranges::find(rules_.blockLayers, layer) != rules_.blockLayers.end()) return;
  if (rules_.canPick && !rules_.canPick(o)) return;
  held = o;
  startPosition = o.position();
  // A piece at (5, 2) pressed at (4, 1) gets the shift (1, 1); a finger at (7, 3) then puts it at
  // (8, 4).
  shift = Vec2{o.position().x - p.x, o.position().y - p.y};
  if (rules_.onPick) rules_.onPick(o);
}

void DragAndDrop::OnMoved(Vec2 screen) {
  Object* piece = held.Get();
  if (!piece || !shift) return;
  const Vec2 p = MyUtilities::GetWorldPosition(screen) + *shift;
  piece->SetPosition({p.x, p.y, 0});
}

void DragAndDrop::OnReleased(Vec2 screen) {
  Object* piece = held.Get();
  World* w = World::Current();
  if (!piece || !w) {
    // A piece destroyed during the drag ends it without onDrop.
    LetGo();
    return;
  }
  const Vec2 p = MyUtilities::GetWorldPosition(screen);
  Physics2D& physics = w->System<Physics2D>();
  Collider2D* hit = physics.OverlapPoint(p, MaskOf(*w, rules_.dropLayers));
  Object* under = hit ? &hit->object() : nullptr;
  if (under && rules_.preferUnder)
    for (Collider2D* area : physics.OverlapPointAll(p, MaskOf(*w, rules_.dropLayers)))
      if (rules_.preferUnder(*piece, area->object())) {
        under = &area->object();
        break;
      }
  // Runs before LetGo, so held still names the piece inside the handler.
  if (rules_.onDrop) rules_.onDrop(*piece, under);
  LetGo();
}

void DragAndDrop::PutBack(Object& piece) {
  if (startPosition) piece.SetPosition(*startPosition);
  startPosition.reset();
}

TweenHandle DragAndDrop::SendHome(Object& piece, float duration, Ease ease) {
  TweenHandle t;
  if (startPosition) t = TweenMove(piece, *startPosition, duration).SetEase(ease);
  // Forgetting the start makes a second call do nothing and return an empty handle.
  startPosition.reset();
  return t;
}

void DragAndDrop::LetGo() {
  held.Reset();
  shift.reset();
}

}  // namespace kudak

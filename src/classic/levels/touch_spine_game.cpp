/*
 * Counts a wake-up in the GameManager's Counter, from a tap or a scene event; a tap also plays a
 * sound and an animation and switches the hit areas off.
 */
#include "classic/levels/touch_spine_game.h"

#include "classic/levels/game_manager.h"
#include "classic/levels/level_bits.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kudak {

void TouchSpineGame::Fields(FieldVisitor& v) {
  v("gm", gm);
  v("wakeUp", wakeUp);
}

void TouchSpineGame::Methods(MethodVisitor& m) {
  m("doinFirst", [this] { doinFirst(); });
}

void TouchSpineGame::doinFirst() {
  GameManager* g = gm.Get();
  if (!g) return;
  if (g->Counter.size() < 4) g->Counter.resize(4, 0);
  ++g->Counter[1];
}

void TouchSpineGame::OnTouchDown(Vec2) {
  // The modulo keeps the index inside a shorter list: with 5 sounds, a draw of 6 plays index 1.
  if (!wakeUp.empty()) classic::PlaySound(wakeUp[static_cast<size_t>(world().random().Range(0, 7)) % wakeUp.size()]);
  doinFirst();
  classic::PlayAnim(objectRef(), "play");
  classic::SetHitAreas(objectRef(), false);
}

}  // namespace kudak

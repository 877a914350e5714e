/*
 * Closes a won level in a fixed order: stop the timer, record progress, wake the coins, then show
 * the result and the next button. Finish sets finished before starting Finish_Co, so repeated
 * calls start nothing. Missing objects are skipped without stopping the later steps.
 */
#include "classic/level_end.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"

namespace kudak {

// Components are enabled before the object is activated, so ones the scene had switched off are
// already on at activation.
void SwitchOnWithComponents(Object& object) {
  for (const auto& c : object.components()) c->SetEnabled(true);
  object.SetActive(true);
}

void LevelEnd::Fields(FieldVisitor& v) {
  v("levelTimer", levelTimer);
  v("coins", coins);
  v("next", next);
  v("nextDelay", nextDelay);
  v("island", island);
  v("islandKey", islandKey);
  v("finished", finished);
}

void LevelEnd::Finish() {
  if (finished) return;
  finished = true;
  StartSequence(Finish_Co());
}

Sequence LevelEnd::Finish_Co() {
  if (!levelTimer) levelTimer = world().FindComponent<timer>();
  if (!coins) coins = world().Find("coins");
  if (timer* t = levelTimer.Get()) t->StopTimer();
  if (island >= 1 && island <= 24) world().System<Prefs>().SetInt("witch", island);
  if (!islandKey.empty()) world().System<Prefs>().SetInt(islandKey, 1);
  if (Object* c = coins.Get()) SwitchOnWithComponents(*c);
  else Log::Warning("classic: no \"coins\" object; the level pays nothing");
  // The stars are known once the timer has finished the level (0.5 s).
  co_await Wait(0.6);
  if (timer* t = levelTimer.Get()) t->ShowResult();
  co_await Wait(nextDelay);
  if (Object* n = next.Get()) n->SetActive(true);
}

}  // namespace kudak

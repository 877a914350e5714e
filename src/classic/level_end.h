// The end of a classic level (component `LevelEnd`): one call from the
// level's win step. It stops the level timer (which stores the run's time,
// gives the stars and unlocks the next level), switches on the scene's
// coin object "coins" with everything on it (its coin counter pays the
// level's coins as it starts, with `dakheli` set), shows the timer's
// result, and after `nextDelay` shows the button that leads on.
//
// Fields: levelTimer (timer; default the scene's), coins (object; default
// the scene object named "coins"), next (object shown last), nextDelay
// (seconds, default 4), island (the islands map's island of this level,
// 1..24, stored under "witch" at the end; 0: none), islandKey (that
// island's done key on the map, which gets 1 at the end: "witch" names only
// the last level won, and the map shows every island done whose level was
// won, however many were won between two visits; empty: none). Method:
// Finish. Only the first call counts.
#pragma once

#include <string>

#include "classic/level_timer.h"
#include "platform/core/component.h"

namespace kudak {

class LevelEnd : public Component {
  KUDAK_COMPONENT(LevelEnd)

  Ref<timer> levelTimer;
  Ref<Object> coins;
  Ref<Object> next;
  float nextDelay = 4;
  int island = 0;
  std::string islandKey;
  bool finished = false;  // run time

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("Finish", [this] { Finish(); }); }

  void Finish();

 private:
  Sequence Finish_Co();
};

// Switches an object on with every component on it, the way the story
// level's win wakes its coin object.
void SwitchOnWithComponents(Object& object);

}  // namespace kudak

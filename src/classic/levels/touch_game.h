// A right-or-wrong picture: touched, the right one plays its win sound,
// floats away and says its line (and runs its scene event, which tells
// the level); a wrong one plays the lose sound and the reaction character
// looks sad for a second, as often as it is touched. Either way the
// picture takes `colorToTurnTo`.
#pragma once

#include "classic/levels/touchable.h"
#include "platform/core/action_list.h"
#include "platform/core/math.h"

namespace kudak {

class TouchGame : public Touchable {
  KUDAK_COMPONENT(TouchGame)

  bool trueChoice = false;
  Ref<Object> win, lose, TrueVoise;  // objects with the sounds
  Ref<Object> floating;
  Ref<Object> laki;                  // the reaction character
  Color colorToTurnTo{1, 1, 1, 1};
  ActionList onChosen;               // scene event after a right choice

  // --- run time: a right choice answers once, so a double tap does not
  // count two steps of the level
  bool chosen = false;

  void Fields(FieldVisitor& v) override;

 protected:
  void OnTouchDown(Vec2 finger) override;

 private:
  Sequence Right_Co();
  Sequence Wrong_Co();
};

}  // namespace kudak

// Where a carried character is to be taken: once the character rests
// (is not being carried) with its position on this object's hit area, the
// goal is reached, once: the character settles at `place` (if set; say,
// beside a house rather than in front of it), takes no more touches, the strip
// it walks in glides the goal to `stripX` and stays there, `show` comes
// up, `sound` plays and `onReached` runs (the level's next step).
#pragma once

#include <vector>

#include "platform/core/action_list.h"
#include "platform/core/component.h"

namespace kudak {

class Draging;
class ScrollStrip;

class DragGoal : public Component {
  KUDAK_COMPONENT(DragGoal)

  Ref<Draging> character;
  Ref<ScrollStrip> strip;
  Ref<Object> place;
  float stripX = 0;
  std::vector<Ref<Object>> show;
  Ref<Object> sound;
  ActionList onReached;
  bool reached = false;  // run time

  void Fields(FieldVisitor& v) override;
  void Update() override;
  // Whether the character stands on the goal now.
  bool CharacterOnGoal() const;
};

}  // namespace kudak

// Scene dressing: while its object is shown it glides from `fromX` to
// `toX` (local units) over `seconds`, starting again each time it is shown;
// the bubbles game's aeroplane crosses the sky so.
#pragma once

#include "platform/anim/tween.h"
#include "platform/core/component.h"

namespace kudak {

class FlyBy : public Component {
  KUDAK_COMPONENT(FlyBy)

  float fromX = -12;
  float toX = 12;
  float seconds = 2;

  void Fields(FieldVisitor& v) override {
    v("fromX", fromX);
    v("toX", toX);
    v("seconds", seconds);
  }
  void OnEnable() override;
  void OnDisable() override { flight_.Kill(); }

 private:
  TweenHandle flight_;
};

}  // namespace kudak

// What the classic world's touch components share: a press on this
// object's own topmost hit area starts a touch that the component follows
// (OnTouchDrag each move, OnTouchUp at release) until the finger lifts,
// wherever the finger goes meanwhile, on the kit's OwnTouch. Positions are
// world points (depth 0, where the classic scenes lie).
#pragma once

#include "classic/own_touch.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kudak {

class Touchable : public Component {
 public:
  void OnEnable() override { Listen(); }
  void Start() override { Listen(); }
  void OnDisable() override { touch_.Disable(); }

  bool touching() const { return touch_.held(); }

 protected:
  virtual void OnTouchDown(Vec2 /*world*/) {}
  virtual void OnTouchDrag(Vec2 /*world*/) {}
  virtual void OnTouchUp(Vec2 /*world*/) {}

 private:
  void Listen() {
    touch_.Enable(
        *this, [this](Vec2 p) { OnTouchDown(p); }, [this](Vec2 p) { OnTouchDrag(p); },
        [this](Vec2 p) { OnTouchUp(p); });
  }
  OwnTouch touch_;
};

}  // namespace kudak

// What the classic world's touch components share: a press that lands on
// this object's own hit area starts a touch that the component follows
// (OnTouchDrag each move, OnTouchUp at release) until the finger lifts,
// wherever the finger goes meanwhile. Presses elsewhere are not reported.
// Positions are screen points; WorldPoint turns one into the world plane
// (depth 0), where the classic scenes lie.
//
// Subscribes to the scene's touch relay while enabled (and again at Start,
// in case the relay woke later).
#pragma once

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kudak {

class Touchable : public Component {
 public:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  bool touching() const { return touching_; }

 protected:
  virtual void OnTouchDown(Vec2 /*screen*/) {}
  virtual void OnTouchDrag(Vec2 /*screen*/) {}
  virtual void OnTouchUp(Vec2 /*screen*/) {}
  static Vec2 WorldPoint(Vec2 screen);

 private:
  void Subscribe();
  bool UnderFinger(Vec2 screen) const;
  Subscriptions touches_;
  bool touching_ = false;
};

}  // namespace kudak

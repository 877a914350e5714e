// A character the child moves about inside a scrolling strip. While it is
// carried the strip does not scroll, the character walks ("play") and its
// sound object shows; with `HasRotation` it faces the way it moves (drawn
// mirrored when moving right) and rests facing that way. It is kept
// inside the screen's height every frame.
#pragma once

#include "classic/levels/touchable.h"

namespace kudak {

class Draging : public Touchable {
  KUDAK_COMPONENT(Draging)

  Ref<Object> Scroll;  // the strip; its ScrollStrip, list view or scroll bar stops while carrying
  Ref<Object> Sound;
  bool HasRotation = false;

  // --- run time
  bool isLeft = true;  // facing left (unturned)
  float lastX = 0;
  Vec2 offset{};       // position minus finger, at the press
  float depth = 0;     // the stored screen depth (z)

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 protected:
  void OnTouchDown(Vec2 finger) override;
  void OnTouchDrag(Vec2 finger) override;
  void OnTouchUp(Vec2 finger) override;

 private:
  void SetScrolling(bool on);
  void Face(bool left);
};

}  // namespace kudak

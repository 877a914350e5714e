// A number of the story level the child drags onto its place (the hit
// area named as the number). Released over its place, or landing there
// later, it is taken: it sits on the place, sleeps, and counts for its
// GameManager. Released anywhere else it stays where it was dropped,
// draggable again, and the wrong sound plays.
//
// The place is taken while the number rests on it released (`isRightPlace`
// true), so a number carried over its place and let go there is taken
// too; contacts are remembered from their begin to their end for that.
#pragma once

#include <vector>

#include "classic/levels/touchable.h"
#include "platform/core/ref.h"

namespace kudak {

class GameManager;

class DragMain : public Touchable {
  KUDAK_COMPONENT(DragMain)

  Ref<GameManager> gm;
  Ref<Object> yesss, loseee;  // objects with the right and wrong sounds
  std::vector<Ref<Object>> OtherskeleUnit;
  Ref<Object> kamrang;
  bool isFirst = false;
  bool isPlus = false;
  bool isRightPlace = true;

  void Fields(FieldVisitor& v) override;
  void Update() override;
  void OnContactBegin(Collider2D& mine, Collider2D& other) override;
  void OnContactEnd(Collider2D& mine, Collider2D& other) override;

 protected:
  void OnTouchDown(Vec2 finger) override;
  void OnTouchDrag(Vec2 finger) override;
  void OnTouchUp(Vec2 finger) override;

 private:
  void TakePlace(Object& place);
  Sequence Released_Co();
  Sequence Placed_Co();
  std::vector<Ref<Object>> placesUnder_;  // same-named areas touched now
  bool placed_ = false;
};

}  // namespace kudak

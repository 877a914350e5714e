// One step of a tutorial, filled in the scene of the game that uses it. A
// game keeps its steps as an ordered list named `tutorials`; the first step
// whose piece is not yet in place is the one demonstrated. The records that
// name a game's own piece types define their Fields with that game.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kudak {

class Object;
class AnimalPiece;
class AnimalPieceFlatMap;
class Shape_Spiny_Tarkib;

struct BlockScreen {
  Ref<Object> blockScreen;  // full-screen blocker shown while the step is demonstrated
  Vec3 startPoint;          // where the pointing hand starts
  Vec3 endPoint;            // where it slides to
  void Fields(FieldVisitor& v) {
    v("blockScreen", blockScreen);
    v("startPoint", startPoint);
    v("endPoint", endPoint);
  }
};

struct TutorialData_0 {
  Ref<AnimalPiece> shapePiece;
  Ref<AnimalPieceFlatMap> shapePieceFlatMap;
  BlockScreen blockScreen;
  void Fields(FieldVisitor& v);  // with the animals game
};

struct TutorialData_3 {
  Ref<Shape_Spiny_Tarkib> spinyShapeInTarkib;
  BlockScreen blockScreen;
  void Fields(FieldVisitor& v);  // with the shapes game
};

}  // namespace kudak

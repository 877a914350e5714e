// One composite picture of the shapes game: its outline map, its pieces
// (child objects, in the order their guide copies are offered), the
// finished drawing that replaces the map once every piece is in place, and
// the picture's spoken name, said once that drawing is shown. Played once
// per visit of the scene.
#pragma once

#include <vector>

#include "games/shapes/shape_spiny_tarkib.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/scene/asset.h"

namespace kudak {

class ShapeInTarkib : public Component {
  KUDAK_COMPONENT(ShapeInTarkib)

  Ref<Object> finalShape;  // with a sprite
  Ref<Object> flatMap;     // with a sprite
  AudioClip nameAudio;     // optional: the picture's name ("house")
  std::vector<Ref<Shape_Spiny_Tarkib>> flatShapesList;

  void Fields(FieldVisitor& v) override {
    v.Required("finalShape", finalShape);
    v.Required("flatMap", flatMap);
    v("nameAudio", nameAudio);
    v("flatShapesList", flatShapesList);
  }

  // Map shown at draw order 5, every piece invisible and open for drops,
  // the final picture hidden.
  void Init();
  // 0.8 s, then the map and pieces give way to the final picture, which
  // fades in over 0.4 s, says its name and is held 2 s (from the start of
  // the fade) before `onComplete`.
  void ShapeCompleted(Action onComplete);

 private:
  Sequence ShapeCompleted_Co(Action onComplete);
};

}  // namespace kudak

/*
 * Readies a composite for play in Init, then ShapeCompleted_Co swaps its map and pieces for the
 * finished drawing. Both switch child objects and leave the composite's own object to the caller,
 * which must keep it active meanwhile.
 */
#include "games/shapes/shape_in_tarkib.h"

#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"
#include "kit/game_sounds.h"

namespace kudak {

void ShapeInTarkib::Init() {
  if (auto* map = flatMap->GetComponent<SpriteRenderer>()) map->sortingOrder = 5;  // 1
  for (auto& piece : flatShapesList)                                            // 2
    if (Shape_Spiny_Tarkib* p = piece.Get()) p->InitializeForOriginalShape();
  finalShape->SetActive(false);                                                 // 3
  flatMap->SetActive(true);
}

void ShapeInTarkib::ShapeCompleted(Action onComplete) { StartSequence(ShapeCompleted_Co(std::move(onComplete))); }

Sequence ShapeInTarkib::ShapeCompleted_Co(Action onComplete) {
  co_await Wait(0.8);                                                           // 1
  flatMap->SetActive(false);                                                    // 2
  for (auto& piece : flatShapesList)
    if (Shape_Spiny_Tarkib* p = piece.Get()) p->object().SetActive(false);
  // Copied so that the fade's callback carries the clip itself and need not reach back into this
  // component.
  const AudioClip name = nameAudio;                                             // 3
  if (auto* picture = finalShape->GetComponent<SpriteRenderer>()) {
    // Made transparent before the object is switched on below, so the drawing never flashes up at
    // full strength.
    picture->color = {1, 1, 1, 0};
    TweenFade(*picture, 1, 0.4f).OnComplete([name] { Sounds::OneShot(name); });
  } else {
    Sounds::OneShot(name);
  }
  finalShape->SetActive(true);
  // The fade takes the first 0.4 s of this, which leaves the full drawing up for 1.6 s.
  co_await Wait(2);                                                             // 4
  Invoke(onComplete);                                                           // 5
}

}  // namespace kudak

/*
 * Carries out what the puzzle's pieces and structure do at run time: pieces pass their draw order
 * to a sprite, a finished animal hides its outlines and reports back after a pause, and ListsMatch
 * decides whether an animal may be played at all.
 */
#include "games/animals/animal_puzzle_structure.h"

#include <algorithm>

#include "platform/core/object.h"

namespace kudak {

void AnimalPiece::Start() {
  object().tag = "Shape_Piece";
  SetNewSortingOrder(4);
}

void AnimalPiece::SetNewSortingOrder(int order) {
  // A picture set in the scene wins; otherwise the sprite on the piece's own object is looked up
  // at each call, and with neither the order is dropped.
  SpriteRenderer* r = picture ? picture.Get() : object().GetComponent<SpriteRenderer>();
  if (r) r->sortingOrder = order;
}

int AnimalPiece::SortingOrder() const {
  const SpriteRenderer* r = picture ? picture.Get() : object().GetComponent<SpriteRenderer>();
  return r ? r->sortingOrder : 0;
}

void AnimalPuzzleStructure::ShapeCompleted(Action onComplete) { StartSequence(ShapeCompleted_Co(std::move(onComplete))); }

Sequence AnimalPuzzleStructure::ShapeCompleted_Co(Action onComplete) {
  if (Object* maps = flatMapsRoot.Get()) maps->SetActive(false);
  co_await Wait(0.8);
  Invoke(onComplete);
}

bool AnimalPuzzleStructure::ListsMatch() const {
  // A pair without its piece or outline would shift the numbering of every
  // pair after it, so it spoils the whole animal.
  return shapeAndShapeMapList.size() == correctPositions.size() &&
         shapeAndShapeMapList.size() == incorrectPositions.size() &&
         std::ranges::all_of(shapeAndShapeMapList, [](const ShapeAndShapeMap& pair) {
           return pair.shapePiece && pair.shapePieceFlatMap;
         });
}

}  // namespace kudak

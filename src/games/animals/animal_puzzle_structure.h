// One animal of the jigsaw: its pieces, one outline per piece (where the
// piece belongs), the sound of its name, and two fixed layouts: where each
// piece lies when the animal is whole, and where it is thrown when the
// puzzle is scattered. Entry i of every list belongs to pair i; the game
// numbers pieces and outlines by that position every time it plays.
#pragma once

#include <vector>

#include "platform/core/action.h"
#include "platform/scene/asset.h"
#include "platform/core/component.h"
#include "platform/render/sprite_renderer.h"

namespace kudak {

class AnimalPiece : public Component {
  KUDAK_COMPONENT(AnimalPiece)

  int shapePieceID = 0;
  bool isInCorrectPosition = false;
  Ref<SpriteRenderer> picture;  // default: the piece's own picture

  void Fields(FieldVisitor& v) override {
    v("shapePieceID", shapePieceID);
    v("isInCorrectPosition", isInCorrectPosition);
    v("picture", picture);
  }
  void Start() override;

  void SetMode(bool co) { isInCorrectPosition = co; }
  void SetNewSortingOrder(int order);
  // Placed pieces lie at 4; a piece dropped in a wrong place at 5, above the
  // others, until it is placed.
  void SetReleaseOptions(bool inCorrectPosition) { SetNewSortingOrder(inCorrectPosition ? 4 : 5); }
  int SortingOrder() const;
};

class AnimalPieceFlatMap : public Component {
  KUDAK_COMPONENT(AnimalPieceFlatMap)

  int flatMapID = 0;
  bool correctPieceLocated = false;

  void Fields(FieldVisitor& v) override {
    v("flatMapID", flatMapID);
    v("correctPieceLocated", correctPieceLocated);
  }
};

struct ShapeAndShapeMap {
  Ref<AnimalPiece> shapePiece;
  Ref<AnimalPieceFlatMap> shapePieceFlatMap;
  void Fields(FieldVisitor& v) {
    v("shapePiece", shapePiece);
    v("shapePieceFlatMap", shapePieceFlatMap);
  }
};

// Where a piece belongs, made by the game for each pair when an animal starts.
struct ShapePositionMatch {
  int shapeMapID = 0;
  Ref<AnimalPieceFlatMap> shapeFlatMap;
  Vec2 shapePiecePosition;
  void Fields(FieldVisitor& v) {
    v("shapeMapID", shapeMapID);
    v("shapeFlatMap", shapeFlatMap);
    v("shapePiecePosition", shapePiecePosition);
  }
};

class AnimalPuzzleStructure : public Component {
  KUDAK_COMPONENT(AnimalPuzzleStructure)

  Ref<Object> flatMapsRoot;     // hiding it hides every outline
  Ref<Object> shapePiecesRoot;  // piece positions are local to it
  AudioClip shapeNameSound;
  std::vector<ShapeAndShapeMap> shapeAndShapeMapList;
  std::vector<Vec2> correctPositions;
  std::vector<Vec2> incorrectPositions;

  void Fields(FieldVisitor& v) override {
    v.Required("flatMapsRoot", flatMapsRoot);
    v.Required("shapePiecesRoot", shapePiecesRoot);
    v("shapeNameSound", shapeNameSound);
    v("shapeAndShapeMapList", shapeAndShapeMapList);
    v("correctPositions", correctPositions);
    v("incorrectPositions", incorrectPositions);
  }

  // The outlines disappear at once; `onComplete` runs 0.8 s later.
  void ShapeCompleted(Action onComplete);
  // The three lists have one entry per piece and every pair has its piece
  // and its outline; anything else cannot play.
  bool ListsMatch() const;

 private:
  Sequence ShapeCompleted_Co(Action onComplete);
};

}  // namespace kudak

// One piece of a letter (its body or one of its dots). A piece lies on its
// letter's outline map, invisible until its guide copy is dropped on it;
// a guide copy is a clone of the piece that waits in the side tray, is
// picked up, follows the finger and either lands on its piece or goes
// home. A copy matches a piece when both name the same letter and the same
// segment; position, rotation and size play no part. Pieces that look
// alike (the dots of ت, one picture) take each other's copies.
//
// Draw orders: 4 for a copy resting in the tray, 5 for the outline map
// (the letter's), 6 for a piece on the map and a copy being dragged. A
// placed letter piece stays at 6, above the map.
//
// "Visible" is the piece's picture (its animation's mesh), not its object:
// an invisible piece stays active, so its hit area keeps taking drops.
#pragma once

#include "platform/anim/skeletal_animation.h"
#include "platform/anim/tween.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/physics/hit_area.h"
#include "kit/enums.h"

namespace kudak {

class Spiny_Alphabet : public Component {
  KUDAK_COMPONENT(Spiny_Alphabet)

  static constexpr int kTrayOrder = 4;
  static constexpr int kOnTopOrder = 6;

  // --- scene configuration
  Alphabet alphabetType = Alphabet::A;
  SegmentID segment = SegmentID::Yekta;
  Ref<SkeletalAnimation> skelAnim;  // taken from the piece's own object when unset
  AudioClip nameAudio;
  AudioClip fantasyAudio;
  Ref<Collider2D> myCollider;       // likewise

  // --- run time
  PositionIndex positionIndex = PositionIndex::OnOriginalShape;
  bool correctShapeLocated = false;
  TweenHandle tween;

  void Fields(FieldVisitor& v) override;

  // A piece on the map: invisible, drawn at 6, taking drops, not located.
  void InitializeForOriginalShape();
  // A copy entering tray slot `posiIndex` at world `point`: visible, drawn
  // at 4, and sliding there over 0.44 s from where the caller put it; it
  // can be picked up once it is there.
  void InitializeForLeftSizeMenu(PositionIndex posiIndex, Vec3 point);
  // Picked up: no longer hit, drawn on top, "play" looping.
  void SetDragOptions();
  // A wrong drop: "idle" once and a 0.4 s move to `startPosition`; on
  // arrival drawn at 4 and hit again, then `onCompleted`.
  void GoBackToStartPosition(Vec3 startPosition, Action onCompleted);
  // The piece's copy landed on it: it shows and says its name; a frame
  // later it loops "idle" above the map and takes no more drops.
  void CorrectFlatShapeLocated();
  bool Equals(const Spiny_Alphabet& other) const {
    return alphabetType == other.alphabetType && segment == other.segment;
  }
  // The same letter in the same picture; a piece without a picture looks
  // like no other.
  bool LooksLike(const Spiny_Alphabet& other) const;

  bool Visible() const;
  int DrawOrder() const;

 private:
  SkeletalAnimation* Skel();
  const Sprite* Picture() const;
  Collider2D* Area();
  void SetVisible(bool visible);
  void SetDrawOrder(int order);
  void SetHit(bool on);
  Sequence CorrectFlatShapeLocated_Co();
};

}  // namespace kudak

// One flat shape of a composite picture. On the map it lies invisible
// until its guide copy is dropped on it; then it shows itself, says its
// name, plays "end-t" and settles below the map, taking no more drops. A
// guide copy (a clone made by the game) rests in a tray slot, follows the
// finger while held and travels home after a wrong drop; its hit area is
// off from pick-up until it is home again, so a travelling copy cannot be
// caught. A right drop is one of the same shape type and segment: place,
// turn and size play no part. Pieces that look alike (the same shape in
// the same picture: a car's two wheels) take each other's copies, so a
// wheel's copy fits whichever wheel is still free.
//
// Draw orders: 4 at rest in the tray and once placed, 6 on the map before
// and during placement and while held (the outline map draws at 5).
#pragma once

#include "platform/anim/skeletal_animation.h"
#include "platform/anim/tween.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/physics/hit_area.h"
#include "platform/scene/asset.h"
#include "kit/enums.h"

namespace kudak {

class Shape_Spiny_Tarkib : public Component {
  KUDAK_COMPONENT(Shape_Spiny_Tarkib)

  // --- scene configuration
  ShapeType shapeType = ShapeType::Circle;
  SegmentID segment = SegmentID::Yekta;
  Ref<SkeletalAnimation> skelAnim;  // default: the one on this object
  AudioClip shapeNameAudio;
  Ref<Collider2D> myCollider;       // default: the one on this object

  // --- run time
  PositionIndex positionIndex = PositionIndex::OnOriginalShape;
  bool correctShapeLocated = false;
  TweenHandle tween;  // the last movement started on the piece

  void Fields(FieldVisitor& v) override;

  void InitializeForOriginalShape();
  void InitializeForLeftSizeMenu(PositionIndex posiIndex, Vec3 point);
  void SetDragOptions();
  void GoBackToStartPosition(Vec3 startPosition, Action onCompleted);
  void CorrectFlatShapeLocated();
  bool Equals(const Shape_Spiny_Tarkib& other) const {
    return shapeType == other.shapeType && segment == other.segment;
  }
  // The same shape type in the same picture; a piece without a picture
  // looks like no other.
  bool LooksLike(const Shape_Spiny_Tarkib& other) const;

  int SortingOrder() const;

 private:
  Sequence CorrectFlatShapeLocated_Co();
  SkeletalAnimation* Skel();
  const Sprite* Picture() const;
  void SetVisible(bool on);
  void SetArea(bool on);
  void SetSortingOrder(int order);
};

}  // namespace kudak

#include "games/shapes/shape_spiny_tarkib.h"

#include "platform/core/object.h"
#include "kit/game_sounds.h"

namespace kudak {

void Shape_Spiny_Tarkib::Fields(FieldVisitor& v) {
  v("shapeType", shapeType);
  v("segment", segment);
  v("skelAnim", skelAnim);
  v("shapeNameAudio", shapeNameAudio);
  v("myCollider", myCollider);
  v("positionIndex", positionIndex);
  v("correctShapeLocated", correctShapeLocated);
}

SkeletalAnimation* Shape_Spiny_Tarkib::Skel() {
  if (!skelAnim) skelAnim = object().GetComponent<SkeletalAnimation>();
  return skelAnim.Get();
}

// The picture is the animation's: switching it off hides the piece and
// pauses it while the object stays active.
void Shape_Spiny_Tarkib::SetVisible(bool on) {
  if (SkeletalAnimation* s = Skel()) s->SetEnabled(on);
}

void Shape_Spiny_Tarkib::SetArea(bool on) {
  if (!myCollider) myCollider = object().GetComponent<Collider2D>();
  if (Collider2D* c = myCollider.Get()) c->SetEnabled(on);
}

void Shape_Spiny_Tarkib::SetSortingOrder(int order) {
  if (SkeletalAnimation* s = Skel()) s->sortingOrder = order;
}

int Shape_Spiny_Tarkib::SortingOrder() const {
  const SkeletalAnimation* s = skelAnim ? skelAnim.Get() : object().GetComponent<SkeletalAnimation>();
  return s ? s->sortingOrder : 0;
}

const Sprite* Shape_Spiny_Tarkib::Picture() const {
  const SkeletalAnimation* s = skelAnim ? skelAnim.Get() : object().GetComponent<SkeletalAnimation>();
  return s && s->Picture() ? &s->Picture() : nullptr;
}

bool Shape_Spiny_Tarkib::LooksLike(const Shape_Spiny_Tarkib& other) const {
  const Sprite *mine = Picture(), *theirs = other.Picture();
  return shapeType == other.shapeType && mine && theirs && *mine == *theirs;
}

void Shape_Spiny_Tarkib::InitializeForOriginalShape() {
  SetVisible(false);
  SetSortingOrder(6);
  SetArea(true);
  correctShapeLocated = false;
}

void Shape_Spiny_Tarkib::InitializeForLeftSizeMenu(PositionIndex posiIndex, Vec3 point) {
  SetArea(true);
  positionIndex = posiIndex;
  SetVisible(true);
  SetSortingOrder(4);
  tween = TweenMove(object(), point, 0.44f);
}

void Shape_Spiny_Tarkib::SetDragOptions() {
  SetArea(false);
  SetSortingOrder(6);
  if (SkeletalAnimation* s = Skel()) s->SetAnimation(0, "play", true);
}

void Shape_Spiny_Tarkib::GoBackToStartPosition(Vec3 startPosition, Action onCompleted) {
  if (SkeletalAnimation* s = Skel()) s->SetAnimation(0, "idle", false);
  Ref<Shape_Spiny_Tarkib> self = this;
  tween = TweenMove(object(), startPosition, 0.4f).OnComplete([self, onCompleted] {
    if (Shape_Spiny_Tarkib* piece = self.Get()) {
      piece->SetSortingOrder(4);
      piece->SetArea(true);
    }
    Invoke(onCompleted);
  });
}

void Shape_Spiny_Tarkib::CorrectFlatShapeLocated() { StartSequence(CorrectFlatShapeLocated_Co()); }

Sequence Shape_Spiny_Tarkib::CorrectFlatShapeLocated_Co() {
  correctShapeLocated = true;                                               // 1
  SetVisible(true);
  Sounds::OneShot(shapeNameAudio);
  if (SkeletalAnimation* s = Skel()) co_await s->SetAnimation(0, "end-t", false);  // 2
  if (SkeletalAnimation* s = Skel()) s->AddAnimation(0, "idle", true, 0);   // 3
  SetSortingOrder(4);
  SetArea(false);
}

}  // namespace kudak

/*
 * Moves a piece or its guide copy between its states by setting visibility, draw order, hit area
 * and animation together. The small setters look up the animation and collider on the piece's own
 * object when they are unset, and do nothing if there is none. Tweens and a sequence carry the
 * timed changes, and their callbacks hold a reference that is checked on arrival, since the piece
 * may be destroyed on the way.
 */
#include "kit/flat_piece.h"

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "kit/game_sounds.h"

namespace kudak {

SkeletalAnimation* FlatPiece::Skel() {
  if (!skelAnim) skelAnim = object().GetComponent<SkeletalAnimation>();
  return skelAnim.Get();
}

const SkeletalAnimation* FlatPiece::Skel() const {
  // A const call cannot store what it finds, so it searches the object again until the non-const
  // version has filled skelAnim.
  return skelAnim ? skelAnim.Get() : object().GetComponent<SkeletalAnimation>();
}

void FlatPiece::SetHit(bool on) {
  if (!myCollider) myCollider = object().GetComponent<Collider2D>();
  if (Collider2D* area = myCollider.Get()) area->SetEnabled(on);
}

void FlatPiece::SetVisible(bool visible) {
  SkeletalAnimation* skel = Skel();
  if (!skel) return;
  if (options_.hiding == Options::Hiding::Transparent)
    skel->color.a = visible ? 1.0f : 0.0f;
  else
    skel->SetEnabled(visible);
}

bool FlatPiece::Visible() const {
  const SkeletalAnimation* skel = Skel();
  if (!skel) return false;
  return options_.hiding == Options::Hiding::Transparent ? skel->color.a > 0 : skel->enabled();
}

void FlatPiece::SetDrawOrder(int order) {
  if (SkeletalAnimation* skel = Skel()) skel->sortingOrder = order;
}

int FlatPiece::DrawOrder() const {
  const SkeletalAnimation* skel = Skel();
  return skel ? skel->sortingOrder : 0;
}

const Sprite* FlatPiece::Picture() const {
  const SkeletalAnimation* skel = Skel();
  return skel && skel->Picture() ? &skel->Picture() : nullptr;
}

bool FlatPiece::LooksLike(const FlatPiece& other) const {
  const Sprite *mine = Picture(), *theirs = other.Picture();
  // Segment is left out on purpose of the comparison, unlike in Equals: two wheels with different
  // segments but one picture match here.
  return TypeName() == other.TypeName() && Kind() == other.Kind() && mine && theirs && *mine == *theirs;
}

void FlatPiece::InitializeForOriginalShape() {
  SetVisible(false);
  SetDrawOrder(kOnTopOrder);
  SetHit(true);
  correctShapeLocated = false;
}

void FlatPiece::InitializeForLeftSizeMenu(PositionIndex posiIndex, Vec3 point) {
  SetHit(options_.touchableWhileSliding);
  positionIndex = posiIndex;
  // Needed under Transparent hiding, where SetVisible changes only the alpha and would leave a
  // switched-off animation off.
  if (SkeletalAnimation* skel = Skel()) skel->SetEnabled(true);
  SetVisible(true);  // cloned from a piece that Init made unseen
  SetDrawOrder(kTrayOrder);
  tween = TweenMove(object(), point, 0.44f);
  if (options_.touchableWhileSliding) return;
  Ref<FlatPiece> self = this;
  tween.OnComplete([self] {
    if (FlatPiece* copy = self.Get()) copy->SetHit(true);
  });
}

void FlatPiece::SetDragOptions() {
  // With its area off, the copy is not itself found by lookups under the finger.
  SetHit(false);
  SetDrawOrder(kOnTopOrder);
  if (SkeletalAnimation* skel = Skel()) skel->SetAnimation(0, "play", true);
}

void FlatPiece::GoBackToStartPosition(Vec3 startPosition, Action onCompleted) {
  if (SkeletalAnimation* skel = Skel()) skel->SetAnimation(0, "idle", false);
  Ref<FlatPiece> self = this;
  tween = TweenMove(object(), startPosition, 0.4f).OnComplete([self, onCompleted] {
    if (FlatPiece* piece = self.Get()) {
      piece->SetDrawOrder(kTrayOrder);
      piece->SetHit(true);
    }
    // Outside the check, so the caller is told even when the piece is gone.
    Invoke(onCompleted);
  });
}

void FlatPiece::CorrectFlatShapeLocated() { StartSequence(CorrectFlatShapeLocated_Co()); }

Sequence FlatPiece::CorrectFlatShapeLocated_Co() {
  // Set ahead of the waits, so the flag already reads true while the placed animation plays.
  correctShapeLocated = true;
  SetVisible(true);
  Sounds::OneShot(PlacedName());
  if (options_.placedAnimation.empty()) {
    co_await NextFrame();
  } else if (SkeletalAnimation* skel = Skel()) {
    co_await skel->SetAnimation(0, options_.placedAnimation, false);
  }
  // Queued behind the current animation on track 0 rather than replacing it.
  if (SkeletalAnimation* skel = Skel()) skel->AddAnimation(0, "idle", true, 0);
  SetDrawOrder(options_.placedOrder);
  SetHit(false);
}

}  // namespace kudak

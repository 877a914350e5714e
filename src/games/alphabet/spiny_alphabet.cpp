#include "games/alphabet/spiny_alphabet.h"

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "kit/game_sounds.h"

namespace kudak {

void Spiny_Alphabet::Fields(FieldVisitor& v) {
  v("alphabetType", alphabetType);
  v("segment", segment);
  v("skelAnim", skelAnim);
  v("nameAudio", nameAudio);
  v("fantasyAudio", fantasyAudio);
  v("myCollider", myCollider);
  v("positionIndex", positionIndex);
  v("correctShapeLocated", correctShapeLocated);
}

SkeletalAnimation* Spiny_Alphabet::Skel() {
  if (!skelAnim) skelAnim = object().GetComponent<SkeletalAnimation>();
  return skelAnim.Get();
}

Collider2D* Spiny_Alphabet::Area() {
  if (!myCollider) myCollider = object().GetComponent<Collider2D>();
  return myCollider.Get();
}

// The mesh is the animation's picture; its alpha shows or hides it while
// the object (and its hit area) stays active.
void Spiny_Alphabet::SetVisible(bool visible) {
  if (SkeletalAnimation* skel = Skel()) skel->color.a = visible ? 1.0f : 0.0f;
}

bool Spiny_Alphabet::Visible() const {
  const SkeletalAnimation* skel = skelAnim.Get();
  return skel && skel->color.a > 0;
}

void Spiny_Alphabet::SetDrawOrder(int order) {
  if (SkeletalAnimation* skel = Skel()) skel->sortingOrder = order;
}

int Spiny_Alphabet::DrawOrder() const {
  const SkeletalAnimation* skel = skelAnim.Get();
  return skel ? skel->sortingOrder : 0;
}

const Sprite* Spiny_Alphabet::Picture() const {
  const SkeletalAnimation* skel = skelAnim ? skelAnim.Get() : object().GetComponent<SkeletalAnimation>();
  return skel && skel->Picture() ? &skel->Picture() : nullptr;
}

bool Spiny_Alphabet::LooksLike(const Spiny_Alphabet& other) const {
  const Sprite *mine = Picture(), *theirs = other.Picture();
  return alphabetType == other.alphabetType && mine && theirs && *mine == *theirs;
}

void Spiny_Alphabet::SetHit(bool on) {
  if (Collider2D* area = Area()) area->SetEnabled(on);
}

void Spiny_Alphabet::InitializeForOriginalShape() {
  SetVisible(false);
  SetDrawOrder(kOnTopOrder);
  SetHit(true);
  correctShapeLocated = false;
}

// The copy takes touches once it rests in its slot: picked up on the way,
// the slide would pull it from the finger and a wrong drop would send it
// home to a point short of its slot.
void Spiny_Alphabet::InitializeForLeftSizeMenu(PositionIndex posiIndex, Vec3 point) {
  SetHit(false);
  positionIndex = posiIndex;
  if (SkeletalAnimation* skel = Skel()) skel->SetEnabled(true);
  SetVisible(true);  // cloned from a piece that Init made invisible
  SetDrawOrder(kTrayOrder);
  Ref<Spiny_Alphabet> self = this;
  tween = TweenMove(object(), point, 0.44f).OnComplete([self] {
    if (Spiny_Alphabet* copy = self.Get()) copy->SetHit(true);
  });
}

void Spiny_Alphabet::SetDragOptions() {
  SetHit(false);
  SetDrawOrder(kOnTopOrder);
  if (SkeletalAnimation* skel = Skel()) skel->SetAnimation(0, "play", true);
}

void Spiny_Alphabet::GoBackToStartPosition(Vec3 startPosition, Action onCompleted) {
  if (SkeletalAnimation* skel = Skel()) skel->SetAnimation(0, "idle", false);
  Ref<Spiny_Alphabet> self = this;
  tween = TweenMove(object(), startPosition, 0.4f).OnComplete([self, onCompleted] {
    if (Spiny_Alphabet* piece = self.Get()) {
      piece->SetDrawOrder(kTrayOrder);
      piece->SetHit(true);
    }
    Invoke(onCompleted);
  });
}

void Spiny_Alphabet::CorrectFlatShapeLocated() { StartSequence(CorrectFlatShapeLocated_Co()); }

Sequence Spiny_Alphabet::CorrectFlatShapeLocated_Co() {
  correctShapeLocated = true;
  SetVisible(true);
  Sounds::OneShot(nameAudio);
  co_await NextFrame();
  if (SkeletalAnimation* skel = Skel()) skel->AddAnimation(0, "idle", true, 0);
  SetDrawOrder(kOnTopOrder);
  SetHit(false);
}

}  // namespace kudak

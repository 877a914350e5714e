/*
 * Switches a paint bucket between its carried, pouring and resting animations, and flips its art
 * for a pour. Each switch looks up the skeleton first and does nothing when there is none.
 */
#include "games/colors/bucket.h"

#include <cmath>

#include "platform/core/object.h"

namespace kudak {

void Bucket::Fields(FieldVisitor& v) {
  v("colorType", colorType);
  v("skelAnim", skelAnim);
}

SkeletalAnimation* Bucket::Skel() {
  if (!skelAnim) skelAnim = object().GetComponentInChildren<SkeletalAnimation>();
  return skelAnim.Get();
}

void Bucket::SetDragOptions() {
  if (SkeletalAnimation* s = Skel()) s->SetAnimation(0, "play", true);
}

void Bucket::FillMiddleBucket(Side side) {
  SkeletalAnimation* s = Skel();
  if (!s) return;
  Mirror(*s, side == Side::Right);
  s->SetAnimation(0, "correct", false);
}

// Home again it stands as drawn, whichever way it poured.
void Bucket::SetToIdleAnim() {
  SkeletalAnimation* s = Skel();
  if (!s) return;
  Mirror(*s, false);
  s->SetAnimation(0, "idle", true);
}

void Bucket::Mirror(SkeletalAnimation& s, bool mirrored) {
  Object& art = s.object();
  const Vec3 scale = art.localScale();
  // The magnitude drops a sign left by an earlier pour: -0.5 gives 0.5, which is negated again
  // only when mirrored is true.
  const float x = std::fabs(scale.x);
  art.SetLocalScale({mirrored ? -x : x, scale.y, scale.z});
}

}  // namespace kudak

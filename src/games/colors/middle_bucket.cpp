/*
 * Plays the jar's two reactions on track 0 of one skeleton: a single pour that hands its end to a
 * callback, and a refusal gated by canPlayBadAnim that falls back to idle.
 */
#include "games/colors/middle_bucket.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "kit/game_sounds.h"

namespace kudak {

void MiddleBucket::Fields(FieldVisitor& v) {
  v("colorType", colorType);
  v("skelAnim", skelAnim);
  v("rightBucketPosition", rightBucketPosition);
  v("leftBucketPosition", leftBucketPosition);
  v("canPlayBadAnim", canPlayBadAnim);
}

SkeletalAnimation* MiddleBucket::Skel() {
  if (!skelAnim) skelAnim = object().GetComponentInChildren<SkeletalAnimation>();
  return skelAnim.Get();
}

void MiddleBucket::FillMe(Action onComplete) {
  SkeletalAnimation* s = Skel();
  TrackEntry fill = s ? s->SetAnimation(0, "correct", false) : TrackEntry();
  if (!fill) {
    // Nothing to wait for: the turn must still end.
    Log::Warning(object().name + ": no \"correct\" animation to fill; the pour ends at once");
    Invoke(onComplete);
    return;
  }
  // The game's round waits on this action, so it runs either at the end of the pour or, above, at
  // once.
  if (onComplete) fill.OnComplete(std::move(onComplete));
}

Vec3 MiddleBucket::GetBucketPosition(Side side) {
  const Ref<Object>& point = side == Side::Left ? leftBucketPosition : rightBucketPosition;
  if (Object* p = point.Get()) return p->position();
  Log::WarningOnce(object().name + ": no pour point on that side; pouring from the jar itself");
  return object().position();
}

void MiddleBucket::BadDraggedBucket(const AudioClip& entekhabeBad) {
  if (!canPlayBadAnim) return;
  // Shut before the shake starts, so calls from the next frames of the same hover return above.
  canPlayBadAnim = false;
  SkeletalAnimation* s = Skel();
  TrackEntry shake = s ? s->SetAnimation(0, "incorrect", true) : TrackEntry();
  if (shake) {
    // The jar may be gone when the pass ends, so the callback looks it up again.
    Ref<MiddleBucket> self = this;
    shake.OnComplete([self] {
      if (MiddleBucket* m = self.Get()) m->canPlayBadAnim = true;
    });
    // Queued behind the shake, so idle follows without another call.
    s->AddAnimation(0, "idle", true, 0);
  } else {
    canPlayBadAnim = true;  // no reaction to wait for
  }
  Sounds::OneShot(entekhabeBad);
}

}  // namespace kudak

/*
 * Plays a balloon's reactions on track 0 and reports their end, at once if nothing can play, so a
 * turn waiting for the callback does not hang.
 */
#include "games/numbers/ballon.h"

namespace kudak {

void Ballon::PlayAnim(const char* animLayerName, Action onPlayCompleted) {
  SkeletalAnimation* skel = skelAnim.Get();
  if (!skel) {
    Invoke(onPlayCompleted);
    return;
  }
  TrackEntry entry = skel->SetAnimation(0, animLayerName, false);
  if (!entry) {
    Invoke(onPlayCompleted);  // an unknown animation is logged; the game goes on
    return;
  }
  entry.OnComplete(std::move(onPlayCompleted));
  skel->AddAnimation(0, "idle", true, 0);
}

void Ballon::React(const char* animation, Action onPlayCompleted) {
  if (isPlaying) return;
  // Must come before PlayAnim, which may run the callback at once; set afterwards, the flag would
  // stay true and block later touches.
  isPlaying = true;
  Ref<Ballon> self(this);
  PlayAnim(animation, [self, onPlayCompleted] {
    if (Ballon* b = self.Get()) b->isPlaying = false;
    Invoke(onPlayCompleted);
  });
}

}  // namespace kudak

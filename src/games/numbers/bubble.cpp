#include "games/numbers/bubble.h"

namespace kudak {

void Bubble::PlayAnim(const char* animLayerName, Action onPlayCompleted) {
  SkeletalAnimation* skel = skelAnim.Get();
  TrackEntry entry;
  if (skel) {
    skel->ClearTrack(0);
    entry = skel->SetAnimation(0, animLayerName, false);
  }
  if (!entry) {
    Invoke(onPlayCompleted);  // no picture or no such animation: the game goes on
    return;
  }
  entry.OnComplete(std::move(onPlayCompleted));
}

void Bubble::GoToIdle() {
  // Queued behind what is on the track, not set in its place, so a running animation is not cut
  // off.
  if (SkeletalAnimation* skel = skelAnim.Get()) skel->AddAnimation(0, "idle", true, 0);
}

void Bubble::CorrectBallonPressed(Action onPlayCompleted) {
  if (popped_) return;
  // A wrong reaction still playing (the bubble was touched too early) ends
  // here without its completion, so it queues no "idle" after the pop.
  popped_ = true;
  isPlaying = true;
  Ref<Bubble> self(this);
  PlayAnim("correct", [self, onPlayCompleted] {
    if (Bubble* b = self.Get()) b->isPlaying = false;
    Invoke(onPlayCompleted);
  });
}

void Bubble::IncorrectBallonPressed(Action onPlayCompleted) {
  if (isPlaying || popped_) return;
  isPlaying = true;
  Ref<Bubble> self(this);
  PlayAnim("incorrect", [self, onPlayCompleted] {
    Bubble* b = self.Get();
    if (b) b->isPlaying = false;
    Invoke(onPlayCompleted);
    if (b) b->GoToIdle();
  });
}

}  // namespace kudak

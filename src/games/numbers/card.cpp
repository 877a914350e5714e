/*
 * Plays a card's reactions on track 0, where an empty entry from Play means that nothing started.
 */
#include "games/numbers/card.h"

namespace kudak {

TrackEntry Card::Play(const char* animation) {
  SkeletalAnimation* skel = skelAnim.Get();
  return skel ? skel->SetAnimation(0, animation, false) : TrackEntry{};
}

Sequence Card::CorrectCardsPressed_Co(Action onPlayCompleted) {
  if (isPlaying) co_return;
  isPlaying = true;
  correctCardPressed = true;
  // Off before the animation is awaited and not turned back on here, so a found card stays out of
  // play even after isPlaying clears.
  if (BoxCollider2D* area = boxCollider.Get()) area->SetEnabled(false);
  co_await Play("correct");
  isPlaying = false;
  Invoke(onPlayCompleted);
}

void Card::IncorrectCardsPressed(Action onPlayCompleted) {
  if (isPlaying) return;
  isPlaying = true;
  Ref<Card> self(this);
  Action done = [self, onPlayCompleted] {
    if (Card* c = self.Get()) c->isPlaying = false;
    Invoke(onPlayCompleted);
  };
  TrackEntry entry = Play("incorrect");
  if (!entry) {
    Invoke(done);  // no picture or no such animation: the card takes touches again
    return;
  }
  entry.OnComplete(done);
}

}  // namespace kudak

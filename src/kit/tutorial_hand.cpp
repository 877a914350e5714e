/*
 * A coroutine that repeats the hand's slide until dragBegun answers true, then hides hand and
 * blocker.
 */
#include "kit/tutorial_hand.h"

#include "platform/anim/tween.h"
#include "platform/core/object.h"

namespace kudak {

Sequence PointingHand_Co(Ref<SkeletalAnimation> hand, BlockScreen step, std::function<bool()> dragBegun) {
  SkeletalAnimation* h = hand.Get();
  if (!h) co_return;
  // A slide left over from a stopped hint would otherwise pull the hand against the new one.
  KillTweensOf(h->object());
  if (Object* b = step.blockScreen.Get()) b->SetActive(true);
  h->object().SetPosition(step.startPoint);
  h->object().SetActive(true);
  h->SetAnimation(0, "idle", true);
  TweenMove(h->object(), step.endPoint, 1.4f).SetAutoKill(false).SetLoops(-1, LoopType::Restart);
  co_await Until(std::move(dragBegun));
  // Looked up again, since the hand may be destroyed during the wait.
  if (SkeletalAnimation* still = hand.Get()) {
    KillTweensOf(still->object());
    still->object().SetActive(false);
  }
  if (Object* b = step.blockScreen.Get()) b->SetActive(false);
  co_await Wait(0.1);
}

}  // namespace kudak

/*
 * Plays the two animations of a dragged good on track 0, so the drop takes the place of the drag
 * loop.
 */
#include "games/fruit_buyers/dragged_fruit.h"

#include "platform/core/object.h"

namespace kudak {

void DraggedFruit::Awake() {
  if (!skelAnim) skelAnim = Ref<SkeletalAnimation>(object().GetComponent<SkeletalAnimation>());
}

void DraggedFruit::SetDragOptions() {
  if (SkeletalAnimation* anim = skelAnim.Get()) anim->SetAnimation(0, "play", true);
}

void DraggedFruit::SetDropOptions(bool wasCorrectFruit, Action onCompleted) {
  StartSequence(SetDropOptions_Co(wasCorrectFruit, std::move(onCompleted)));
}

Sequence DraggedFruit::SetDropOptions_Co(bool wasCorrectFruit, Action onCompleted) {
  if (!wasCorrectFruit) co_return;
  SkeletalAnimation* anim = skelAnim.Get();
  // Without an animation the callback runs at once, so the copy is still destroyed; a wrong good
  // never gets here.
  if (anim) co_await anim->SetAnimation(0, "drop", false);
  Invoke(onCompleted);
}

}  // namespace kudak

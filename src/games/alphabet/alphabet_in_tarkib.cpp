/*
 * Resets a letter for play and runs its closing show as a timed sequence. ShapeCompleted_Co holds
 * the steps and can be awaited directly; ShapeCompleted wraps it in a sequence kept in
 * completion_, which StopCompletion can end. The fades are tweens that run beside the sequence, so
 * stopping has to kill them separately.
 */
#include "games/alphabet/alphabet_in_tarkib.h"

#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"
#include "kit/game_sounds.h"

namespace kudak {
namespace {

void SetOrder(Object& o, int order) {
  if (auto* sprite = o.GetComponent<SpriteRenderer>()) sprite->sortingOrder = order;
}

// White at alpha 0, shown, faded to 1 over 0.4 s.
TweenHandle FadeIn(Object& picture) {
  picture.SetActive(true);
  SpriteRenderer* sprite = picture.GetComponent<SpriteRenderer>();
  // The picture is shown even without a renderer; there is just no tween to hand back.
  if (!sprite) return {};
  sprite->color = {1, 1, 1, 0};
  return TweenFade(*sprite, 1, 0.4f);
}

}  // namespace

void AlphabetInTarkib::Init() {
  object().SetLocalScale({1, 1, 1});
  SetOrder(*flatMap, kMapOrder);
  for (auto& ref : flatShapesList) {
    Spiny_Alphabet* piece = ref.Get();
    if (!piece) continue;
    // The completion hides the pieces, so a replay has to show them again.
    piece->object().SetActive(true);
    piece->InitializeForOriginalShape();
  }
  finalShape_1->SetActive(false);
  finalShape_2->SetActive(false);
  flatMap->SetActive(true);
}

SequenceHandle AlphabetInTarkib::ShapeCompleted(Action onComplete) {
  completion_.Stop();
  // The lambda captures nothing and takes its values as parameters: those are kept in the
  // coroutine's frame, while captures would die with the temporary lambda.
  completion_ = StartSequence([](AlphabetInTarkib& letter, Action done) -> Sequence {
    co_await letter.ShapeCompleted_Co();
    Invoke(done);
  }(*this, std::move(onComplete)));
  return completion_;
}

Sequence AlphabetInTarkib::ShapeCompleted_Co() {
  co_await Wait(0.8);                                                       // 1
  flatMap->SetActive(false);                                                // 2
  for (auto& ref : flatShapesList)
    if (Spiny_Alphabet* piece = ref.Get()) piece->object().SetActive(false);
  AudioClip name = nameAudio;                                               // 3
  // Not awaited: the 0.4 s fade runs inside the 2 s wait, leaving the picture about 1.6 s at full
  // strength.
  FadeIn(*finalShape_1).OnComplete([name] { Sounds::OneShot(name); });
  co_await Wait(2);                                                         // 4
  finalShape_1->SetActive(false);                                           // 5
  AudioClip word = wordAudio;
  FadeIn(*finalShape_2).OnComplete([word] { Sounds::OneShot(word); });
  co_await Wait(2);                                                         // 6
}

void AlphabetInTarkib::StopCompletion() {
  completion_.Stop();
  for (Object* picture : {finalShape_1.Get(), finalShape_2.Get()})
    if (SpriteRenderer* sprite = picture ? picture->GetComponent<SpriteRenderer>() : nullptr) KillTweensOf(*sprite);
  // Covers tweens on the letter itself, such as the shrink the game puts on it.
  KillTweensOf(object());
}

}  // namespace kudak

/*
 * Moves a customer between two points and plays its reactions, handing control back to the caller
 * through completion callbacks. A walk in runs from the tween to the greeting, the order and the
 * idle loop before it reports; a walk out reports as soon as the tween ends. InitKharidar has to
 * run before a walk in, because the order's voice line is taken from currentAbillity. If the
 * customer is destroyed during a walk, the chain stops and the caller's callback is not run.
 */
#include "games/fruit_buyers/kharidar.h"

#include "platform/anim/tween.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "kit/game_sounds.h"

namespace kudak {

void Kharidar::Fields(FieldVisitor& v) {
  v("skelAnim", skelAnim);
  v("abillities", abillities);
  v("hiAudio", hiAudio);
  v("thanksAudio", thanksAudio);
  v("badChoiseAudio", badChoiseAudio);
  v("goodbuyAudio", goodbuyAudio);
  v("currentAbillity", currentAbillity);
}

// Fills the reference only when the scene left it unset. It may stay empty, which is why the
// methods below test it before use.
void Kharidar::Awake() {
  if (!skelAnim) skelAnim = Ref<SkeletalAnimation>(object().GetComponent<SkeletalAnimation>());
}

// Copies the whole Abillity, so the good and its voice line stay a pair. Without abillities it
// returns the good already in currentAbillity and draws nothing.
Enums::Mive Kharidar::InitKharidar() {
  // Independent of earlier visits: the same good may be asked twice running.
  if (abillities.empty()) return currentAbillity.miveType;
  const int index = world().random().Range(0, static_cast<int>(abillities.size()));
  currentAbillity = abillities[static_cast<size_t>(index)];
  return currentAbillity.miveType;
}

void Kharidar::MoveTo(Vec3 startPosition, Vec3 endPosition, float duration, WalkMode walkMode, Action onCompleted) {
  object().SetPosition(startPosition);
  // The callbacks run later, when the customer may be gone; they hold a Ref and test it at every
  // stage instead of relying on `this`.
  Ref<Kharidar> self(*this);
  TweenMove(object(), endPosition, duration)
      .OnStart([self] {
        if (!self) return;
        self->TakeBasketInHand();
        self->PlayLoopAnim("Walk");
      })
      .OnComplete([self, walkMode, onCompleted] {
        if (!self) return;
        if (walkMode == WalkMode::Outcomming) {
          self->PlayLoopAnim("Idle");
          Invoke(onCompleted);
          return;
        }
        // The shop hears that the customer is ready only once the greeting
        // and the order have both been said.
        self->PlayAnim("hi", self->hiAudio, [self, onCompleted] {
          if (!self) return;
          // The voice line is read here, after the greeting, so changing currentAbillity during
          // the walk would change what is said.
          self->PlayAnim("Talk", self->currentAbillity.purchaseDialog, [self, onCompleted] {
            if (!self) return;
            self->PlayLoopAnim("Idle");
            // Comes before the callback, so the basket already has its table draw order when the
            // caller goes on.
            self->PlaceBasketOnTheTable();
            Invoke(onCompleted);
          });
        });
      });
}

void Kharidar::PlayCorrectSelectAnim(Action onAnimCompleted) {
  PlayAnim("Correct_Selection", thanksAudio, std::move(onAnimCompleted));
}

void Kharidar::PlayIncorrectSelectAnim(Action onAnimCompleted) {
  PlayAnim("Incorrect_Selection", badChoiseAudio, std::move(onAnimCompleted));
}

void Kharidar::PlayGoodbuyAnim(Action onAnimCompleted) { PlayAnim("by", goodbuyAudio, std::move(onAnimCompleted)); }

void Kharidar::PlayAnim(const std::string& animLayerName, AudioClip audio, Action onAnimCompleted) {
  StartSequence(PlayAnim_Co(animLayerName, std::move(audio), std::move(onAnimCompleted)));
}

void Kharidar::PlayAnim(const std::string& animLayerName, Action onAnimCompleted) {
  SkeletalAnimation* anim = skelAnim.Get();
  // Without a skeleton the callback runs at once; otherwise a caller waiting for it would be
  // stuck.
  if (!anim) {
    Invoke(onAnimCompleted);
    return;
  }
  anim->SetAnimation(0, animLayerName, false).OnComplete(std::move(onAnimCompleted));
}

void Kharidar::PlayLoopAnim(const std::string& animLayerName) {
  if (SkeletalAnimation* anim = skelAnim.Get()) anim->SetAnimation(0, animLayerName, true);
}

void Kharidar::PlaceBasketOnTheTable() {
  if (SkeletalAnimation* anim = skelAnim.Get()) anim->SetPartSortingOrder(kBasketPart, kBasketOnTable);
}

void Kharidar::TakeBasketInHand() {
  if (SkeletalAnimation* anim = skelAnim.Get()) anim->SetPartSortingOrder(kBasketPart, kBasketInHand);
}

// Scales the part's offset by the object's scale and adds it to the position; rotation is left
// out. A customer at (2, 1) with offset (0.5, -1) and scale (2, 2) has its basket at (3, -1). A
// negative x scale mirrors the offset.
Vec3 Kharidar::BasketPosition() const {
  const Vec3 at = object().position();
  const SkeletalAnimation* anim = skelAnim.Get();
  if (!anim || static_cast<int>(anim->Parts().size()) <= kBasketPart) return at;
  const Vec2 offset = anim->Parts()[kBasketPart].offset;
  const Vec3 scale = object().localScale();
  return {at.x + offset.x * scale.x, at.y + offset.y * scale.y, at.z};
}

// Name and clip are taken by value because the sequence outlives the call that started it; a
// reference to the caller's string could dangle across the waits.
Sequence Kharidar::PlayAnim_Co(std::string animLayerName, AudioClip audio, Action onAnimCompleted) {
  TrackEntry entry;                                                         // 1
  if (SkeletalAnimation* anim = skelAnim.Get()) entry = anim->SetAnimation(0, animLayerName, false);
  // Both start together and are awaited in turn, so the longer one decides: a 1 s line with a 2.5
  // s animation ends after 2.5 s, a 3 s line after 3 s.
  co_await Sounds::Say(audio);                                              // 2
  co_await entry;                                                           // 3
  // Replaced before it completed: the newer animation owns what follows.
  if (entry && !entry.IsComplete()) co_return;
  Invoke(onAnimCompleted);                                                  // 4
}

}  // namespace kudak

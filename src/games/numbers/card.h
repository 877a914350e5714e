// One card of the cards game: its number, its voice and its reactions.
// "select" turns it face up, "idle" face down again; a found pair plays
// "correct", stays face up and takes no more touches (its hit area off); a
// wrong pair plays "incorrect", which shows the face and turns it down.
#pragma once

#include "platform/anim/skeletal_animation.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/physics/hit_area.h"
#include "kit/enums.h"

namespace kudak {

class Card : public Component {
  KUDAK_COMPONENT(Card)

  Number numberType = Number::One;
  Ref<SkeletalAnimation> skelAnim;
  Ref<BoxCollider2D> boxCollider;
  AudioClip cardNameAudio;
  bool isPlaying = false;
  bool correctCardPressed = false;

  void Fields(FieldVisitor& v) override {
    v("numberType", numberType);
    v("skelAnim", skelAnim);
    v("boxCollider", boxCollider);
    v("cardNameAudio", cardNameAudio);
    v("isPlaying", isPlaying);
    v("correctCardPressed", correctCardPressed);
  }

  void CardSelected() { Play("select"); }
  void CardDeselected() { Play("idle"); }
  void CorrectCardsPressed(Action onPlayCompleted) { StartSequence(CorrectCardsPressed_Co(std::move(onPlayCompleted))); }
  Sequence CorrectCardsPressed_Co(Action onPlayCompleted);
  void IncorrectCardsPressed(Action onPlayCompleted);

 private:
  TrackEntry Play(const char* animation);
};

}  // namespace kudak

// One bubble of the bubbles game: its number, its voice and its
// reactions. "correct" and "incorrect" play once; after "incorrect" the
// bubble goes back to wobbling ("idle"). A touch during a reaction does not
// restart it, with one exception: the pop ("correct") cuts a wrong
// reaction short, since a pop the game has counted must be seen. A popped
// bubble reacts no more.
#pragma once

#include "platform/anim/skeletal_animation.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "kit/enums.h"

namespace kudak {

class Bubble : public Component {
  KUDAK_COMPONENT(Bubble)

  Number numberType = Number::One;
  Ref<SkeletalAnimation> skelAnim;
  AudioClip bubbleNameAudio;
  bool isPlaying = false;

  void Fields(FieldVisitor& v) override {
    v("numberType", numberType);
    v("skelAnim", skelAnim);
    v("bubbleNameAudio", bubbleNameAudio);
    v("isPlaying", isPlaying);
  }

  void PlayAnim(const char* animLayerName, Action onPlayCompleted);
  void GoToIdle();
  void CorrectBallonPressed(Action onPlayCompleted);
  void IncorrectBallonPressed(Action onPlayCompleted);

 private:
  bool popped_ = false;
};

}  // namespace kudak

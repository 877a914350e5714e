// One balloon of the balloons game: the numeral it shows and its
// reactions. A reaction ("correct", "incorrect") plays once and the
// balloon goes back to bobbing ("idle"); a touch during a reaction does not
// restart it.
#pragma once

#include "platform/anim/skeletal_animation.h"
#include "platform/core/action.h"
#include "platform/core/component.h"

namespace kudak {

class Ballon : public Component {
  KUDAK_COMPONENT(Ballon)

  Ref<SkeletalAnimation> skelAnim;
  int ballonNumber = 0;
  bool isPlaying = false;

  void Fields(FieldVisitor& v) override {
    v("skelAnim", skelAnim);
    v("ballonNumber", ballonNumber);
    v("isPlaying", isPlaying);
  }

  void InitBallon(int number) { ballonNumber = number; }
  void PlayAnim(const char* animLayerName, Action onPlayCompleted);
  void CorrectBallonPressed(Action onPlayCompleted) { React("correct", std::move(onPlayCompleted)); }
  void IncorrectBallonPressed(Action onPlayCompleted) { React("incorrect", std::move(onPlayCompleted)); }

 private:
  void React(const char* animation, Action onPlayCompleted);
};

}  // namespace kudak

// The intro scene's controller: starts the music, shows the mascot's
// welcome animation, and then a play button that loads the main menu in
// the background. The intro is the first scene of every run, so it also
// clears what lasts only for a run: the classic hub's greeting
// ("Issayhello").
#pragma once

#include "platform/core/component.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/ui/button.h"

namespace kudak {

class IntroScene : public Component {
  KUDAK_COMPONENT(IntroScene)

  Ref<SkeletalAnimation> mascot;
  Ref<Button> playButton;

  void Fields(FieldVisitor& v) override {
    v.Required("mascot", mascot);
    v.Required("playButton", playButton);
  }
  void Start() override;

 private:
  Sequence Intro_Co();
  Sequence MenuLoad_Co();
  bool loading_ = false;
};

}  // namespace kudak

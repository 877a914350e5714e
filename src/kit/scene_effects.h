// One-shot scene effects: a character that plays once on a tap and goes
// back to idle, and a particle effect that removes its object when done.
#pragma once

#include "platform/core/component.h"
#include "platform/anim/particle_system.h"

namespace kudak {

class Character : public Component {
  KUDAK_COMPONENT(Character)
  void Methods(MethodVisitor& m) override { m("PlayCharacterAnim", [this] { PlayCharacterAnim(); }); }
  void PlayCharacterAnim();
};

class AutoDestroyPartSys : public Component {
  KUDAK_COMPONENT(AutoDestroyPartSys)

  Ref<ParticleSystem> partSys;
  void Fields(FieldVisitor& v) override { v("partSys", partSys); }
  void Start() override;
};

}  // namespace kudak

/*
 * Queues a character's one-shot and idle animations, and schedules an effect object's removal.
 */
#include "kit/scene_effects.h"

#include "platform/anim/skeletal_animation.h"
#include "platform/core/world.h"

namespace kudak {

void Character::PlayCharacterAnim() {
  auto* anim = object().GetComponent<SkeletalAnimation>();
  if (!anim) return;
  anim->SetAnimation(0, "play", false);
  anim->AddAnimation(0, "idle", true, 0);
}

void AutoDestroyPartSys::Start() {
  // Without a particle system the delay falls to 0.
  const ParticleSystem* ps = partSys.Get();
  world().Destroy(object(), ps ? ps->duration : 0);
}

}  // namespace kudak

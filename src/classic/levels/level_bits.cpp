/*
 * Wraps scene object calls so that level scripts need no checks of their own. Each helper tests
 * the reference, looks up the component it needs and does nothing, or returns an empty or zero
 * value, when either is absent. No state is kept between calls.
 */
#include "classic/levels/level_bits.h"

#include <string>

#include "platform/anim/skeletal_animation.h"
#include "platform/anim/state_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/physics/hit_area.h"

namespace kudak::classic {

void Show(const Ref<Object>& o, bool shown) {
  if (o) o->SetActive(shown);
}

void SetHitAreas(const Ref<Object>& o, bool on) {
  if (!o) return;
  // Goes through all components because one object can carry several hit areas, and all must
  // switch together.
  for (const auto& c : o->components())
    if (auto* area = dynamic_cast<Collider2D*>(c.get())) area->SetEnabled(on);
}

void PlayAnim(const Ref<Object>& o, std::string_view name, bool loop) {
  if (!o) return;
  if (auto* s = o->GetComponentInChildren<SkeletalAnimation>(true)) s->SetAnimation(0, name, loop);
}

std::string AnimName(const Ref<Object>& o) {
  if (!o) return {};
  auto* s = o->GetComponentInChildren<SkeletalAnimation>(true);
  return s ? s->CurrentAnimationName(0) : std::string();
}

void PlaySound(const Ref<Object>& o) {
  if (!o) return;
  if (auto* s = o->GetComponent<AudioSource>()) s->Play();
}

void StopSound(const Ref<Object>& o) {
  if (!o) return;
  if (auto* s = o->GetComponent<AudioSource>()) s->Stop();
}

void SetSoundOn(const Ref<Object>& o, bool on) {
  if (!o) return;
  if (auto* s = o->GetComponent<AudioSource>()) {
    s->SetEnabled(on);
    // Played after enabling, so each call with on set asks for the sound anew, even if it was
    // already enabled.
    if (on) s->Play();
  }
}

float SoundLength(const Ref<Object>& o) {
  if (!o) return 0;
  auto* s = o->GetComponent<AudioSource>();
  // Callers use the result as a waiting time, so a missing source or clip gives 0.
  return s && s->clip ? s->clip->length : 0;
}

void SetStateAnimOn(const Ref<Object>& o, bool on) {
  if (!o) return;
  if (auto* a = o->GetComponent<StateAnimation>()) a->SetEnabled(on);
}

void PlayState(const Ref<Object>& o, std::string_view state) {
  if (!o) return;
  // This does not enable the animation; callers that switched it off use SetStateAnimOn first.
  if (auto* a = o->GetComponent<StateAnimation>()) a->Play(state);
}

void SetStateFlag(const Ref<Object>& o, std::string_view flag, bool value) {
  if (!o) return;
  if (auto* a = o->GetComponent<StateAnimation>()) a->SetBool(flag, value);
}

}  // namespace kudak::classic

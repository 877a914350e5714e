// Small steps every classic component takes on objects it was given, each
// a no-op for an object the scene left unset or that is gone.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"

namespace kudak {

inline void SetShown(const Ref<Object>& o, bool on) {
  if (Object* p = o.Get()) p->SetActive(on);
}

// Plays the sound source on the object, if it has one.
inline void PlaySoundOn(const Ref<Object>& o) {
  if (Object* p = o.Get())
    if (auto* s = p->GetComponent<AudioSource>()) s->Play();
}

}  // namespace kudak

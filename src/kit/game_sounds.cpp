/*
 * Forwards sounds to the audio service, looked up anew on each call instead of kept, so a call
 * made outside the service's life does nothing.
 */
#include "kit/game_sounds.h"

namespace kudak::Sounds {

void Click() { Effect(SoundType::Click); }

void Effect(SoundType type) {
  if (AudioController* a = AudioController::instance.Get()) a->PlaySound(type);
}

void OneShot(const AudioClip& clip) {
  if (AudioController* a = AudioController::instance.Get(); a && clip) a->PlayOneShot(clip);
}

void OnChannel(const AudioClip& clip, int channel) {
  if (AudioController* a = AudioController::instance.Get(); a && clip) a->PlaySound(clip, channel);
}

double Length(const AudioClip& clip) { return clip ? clip->length : 0; }

Sequence Say(AudioClip clip) {
  if (!clip) co_return;
  AudioController* a = AudioController::instance.Get();
  // Without a service the voice stays empty: the clip's length is still waited out, and the wait
  // for the voice's end is over at once.
  Ref<AudioSource> voice = a ? a->PlayOneShot(clip) : Ref<AudioSource>();
  co_await Wait(clip->length);
  // A voice cut by a pause is said again from its start: wait for its end.
  co_await Until([voice] {
    const AudioSource* s = voice.Get();
    return !s || !(s->isPlaying() || s->isHeld());
  });
}

}  // namespace kudak::Sounds

#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kudak {

// Calls that can only end a sound use FindSystem, so a source that never
// played does not create the Audio system (for instance while the world
// is being torn down).

void AudioSource::Play() { world().System<Audio>().Play(*this); }

void AudioSource::Stop() {
  if (Audio* audio = world().FindSystem<Audio>()) audio->Stop(*this);
}

void AudioSource::Pause() {
  if (Audio* audio = world().FindSystem<Audio>()) audio->Pause(*this);
}

void AudioSource::UnPause() {
  if (Audio* audio = world().FindSystem<Audio>()) audio->UnPause(*this);
}

bool AudioSource::isPlaying() const {
  const Audio* audio = world().FindSystem<Audio>();
  return audio && audio->IsPlaying(*this);
}

bool AudioSource::isPaused() const {
  const Audio* audio = world().FindSystem<Audio>();
  return audio && audio->IsPaused(*this);
}

bool AudioSource::isHeld() const {
  const Audio* audio = world().FindSystem<Audio>();
  return audio && audio->IsHeld(*this);
}

float AudioSource::time() const {
  const Audio* audio = world().FindSystem<Audio>();
  return audio ? static_cast<float>(audio->TimeOf(*this)) : 0.0f;
}

void AudioSource::SetClip(AudioClip newClip) {
  Stop();
  clip = std::move(newClip);
}

void AudioSource::SetVolume(float newVolume) {
  volume = newVolume;
  if (Audio* audio = world().FindSystem<Audio>()) audio->SyncVolume(*this);
}

void AudioSource::SetMute(bool on) {
  mute = on;
  if (Audio* audio = world().FindSystem<Audio>()) audio->SyncVolume(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// A paused sound is not kept across a disable either: it stops.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Methods(MethodVisitor& m) {
  m("Play", std::function<void()>([this] { Play(); }));
  m("Stop", std::function<void()>([this] { Stop(); }));
  m("Pause", std::function<void()>([this] { Pause(); }));
  m("UnPause", std::function<void()>([this] { UnPause(); }));
}

}  // namespace kudak

/*
 * Plays sound in two ways: on fixed sources set by the scene, where a new clip replaces the one
 * before, and on new objects made for a single sound. Calls that depend on a switch go through
 * ReadSettings first, which copies the saved switches once and leaves later changes to the Update
 * methods. Background music also remembers the track last asked for, so switching music on again
 * can resume it.
 */
#include "kit/audio_controller.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "kit/service_instance.h"
#include "kit/game_controller.h"

namespace kudak {
void AudioController::Fields(FieldVisitor& v) {
  v("bgMusics", bgMusics);
  v("sfxMusics", sfxMusics);
  v("bgAudioSource", bgAudioSource);
  v("sfxSource_1", sfxSource_1);
  v("sfxSource_2", sfxSource_2);
  v("loopSoundAudioSource", loopSoundAudioSource);
  v("bgVolumeSound", bgVolumeSound);
  v("sfxVolumeSound", sfxVolumeSound);
  v("isBgOn", isBgOn);
  v("isSFXOn", isSFXOn);
  v("bgIsPlaying", bgIsPlaying);
  v("currentIndex", currentIndex);
}

void AudioController::Methods(MethodVisitor& m) {
  m("PlayBGMusic", [this](int i) { PlayBGMusic(i); });
  m("StopBGAudio", [this] { StopBGAudio(); });
  m("PlayClickSound", [this] { PlaySound(SoundType::Click); });
  m("StopLoopSound", [this] { StopLoopSound(); });
}

// An instance that fails to claim the service is marked, and Start and ReadSettings then do
// nothing on it.
void AudioController::Awake() { isDuplicate_ = !ClaimServiceInstance(instance, *this); }

void AudioController::Start() {
  if (isDuplicate_) return;
  ReadSettings();
  if (!settingsRead_) Log::Warning("audio service started without saved settings; music and effects are on");
  if (AudioSource* bg = bgAudioSource.Get()) bg->SetVolume(bgVolumeSound);
  if (AudioSource* s = sfxSource_1.Get()) s->SetVolume(sfxVolumeSound);
}

void AudioController::ReadSettings() {
  if (settingsRead_ || isDuplicate_) return;
  GameController* gc = GameController::Instance.Get();
  // settingsRead_ stays false here, so a later call tries again once the settings controller
  // exists.
  if (!gc) return;
  settingsRead_ = true;
  isBgOn = gc->GetBGMusic();
  isSFXOn = gc->GetSFXMusic();
}

void AudioController::PlayBGMusic(int index) {
  ReadSettings();
  if (index == currentIndex) {
    if (!isBgOn || bgIsPlaying) return;  // the playing track is not restarted
  } else {
    // Remembered even while music is off: PlayBGMusic(2) then plays nothing, but
    // UpdateBGAudio(true) later starts track 2.
    currentIndex = index;
    if (!isBgOn) return;
  }
  // Also catches the initial index of -1, when music is switched on before a track was requested.
  if (index < 0 || index >= static_cast<int>(bgMusics.size()) || !bgMusics[static_cast<size_t>(index)]) return;
  AudioSource* bg = bgAudioSource.Get();
  if (!bg) return;
  bg->SetClip(bgMusics[static_cast<size_t>(index)]);
  bg->loop = true;
  bg->Play();
  bgIsPlaying = true;
}

void AudioController::StopBGAudio() {
  if (AudioSource* bg = bgAudioSource.Get()) bg->Stop();
  bgIsPlaying = false;
}

void AudioController::UpdateBGAudio(bool bgOn) {
  ReadSettings();  // a later first read must not undo this switch
  isBgOn = bgOn;
  if (bgOn) {
    // After a stop this restarts the last asked-for track from its beginning.
    PlayBGMusic(currentIndex);
  } else {
    StopBGAudio();
  }
}

void AudioController::PlaySound(SoundType type) {
  auto i = static_cast<int>(type);
  // Checked against the list too, as a scene may supply fewer than four effects.
  if (i < 0 || i > 3 || i >= static_cast<int>(sfxMusics.size())) return;
  ReadSettings();
  if (!isSFXOn) return;
  // The click runs on unscaled time, so it is heard while a pause stops the scene's clock.
  PlayOn(sfxSource_1.Get(), sfxMusics[static_cast<size_t>(i)],
         type == SoundType::Click ? Object::Clock::Unscaled : Object::Clock::Scene);
}

void AudioController::UpdateSfxAudio(bool sfxOn) {
  ReadSettings();
  isSFXOn = sfxOn;
}

void AudioController::PlaySound(const AudioClip& clip, int sourceTrack) {
  ReadSettings();
  if (!isSFXOn || (sourceTrack != 0 && sourceTrack != 1)) return;
  PlayOn((sourceTrack == 0 ? sfxSource_1 : sfxSource_2).Get(), clip);
}

void AudioController::PlayLoopSound(const AudioClip& clip) {
  ReadSettings();
  if (isSFXOn) PlayOn(loopSoundAudioSource.Get(), clip);
}

void AudioController::PlayOn(AudioSource* source, const AudioClip& clip, Object::Clock clock) {
  if (!source || !clip) return;
  // Set on every play because the click and the other effects share sfxSource_1; otherwise an
  // effect after a click would keep the click's clock.
  source->object().SetClock(clock);
  source->SetClip(clip);
  source->Play();
}

void AudioController::StopLoopSound() {
  if (AudioSource* s = loopSoundAudioSource.Get()) s->Stop();
}

namespace {
// Waits out the clip's length, then goes on until the source neither plays nor is held, since a
// pause can make the sound end later. The Ref is looked up afresh because the source may be
// destroyed meanwhile.
Sequence DestroyWhenSilent(Ref<AudioSource> source, double length) {
  co_await Wait(length);
  co_await Until([source] {
    const AudioSource* s = source.Get();
    return !s || !(s->isPlaying() || s->isHeld());
  });
  if (AudioSource* s = source.Get()) s->world().Destroy(s->object());
}
}  // namespace

Ref<AudioSource> AudioController::PlayOneShot(const AudioClip& audio, Vec3 /*position: not placed in space*/,
                                              float volume) {
  if (volume == 0 || !audio) return {};
  AudioSource& src = PlayOnNewObject("oneShotAudio", audio, volume, false);
  world().Sequences().Start(DestroyWhenSilent(src, audio->length), src.objectRef());
  return src;
}

Ref<AudioSource> AudioController::PlaySound(const AudioClip& audio, Vec3 /*position*/, float volume, bool loop) {
  if (volume == 0 || !audio) return {};
  // Nothing here schedules the object's removal, unlike PlayOneShot, because a looping sound has
  // no end to wait for.
  return PlayOnNewObject("oneAudio", audio, volume, loop);
}

AudioSource& AudioController::PlayOnNewObject(const char* name, const AudioClip& audio, float volume, bool loop) {
  Object& o = world().CreateObject(name);
  auto& src = o.AddComponent<AudioSource>();
  src.SetClip(audio);
  src.SetVolume(volume);
  src.loop = loop;
  src.Play();
  return src;
}

}  // namespace kudak

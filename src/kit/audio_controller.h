// The audio service of the running app: background music, the four fixed
// effects, two effect channels, a looping channel, and fire-and-forget
// sounds on temporary objects of their own. It honours the two switches of
// the saved settings; fire-and-forget sounds ignore the effects switch, so
// narration is always heard. Missing clips, bad effect values and bad
// channel numbers are ignored silently.
//
// A game's sounds follow its scene time (a pause cuts them and says them
// again from their start); the music and the buttons' click do not.
//
// The switches are read from the settings controller when the service
// starts, or at the first call that needs them if one comes earlier, so
// the order of the services (and of a scene's first music request) in the
// start-up scene does not matter.
#pragma once

#include <vector>

#include "platform/scene/asset.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kudak {

// The fixed effects; the value is the position in `sfxMusics`.
enum class SoundType : int32_t { Click = 0, CorrectMove = 1, IncorrectMove = 2, Win = 3 };

class AudioController : public Component {
  KUDAK_COMPONENT(AudioController)

  inline static Ref<AudioController> instance;

  std::vector<AudioClip> bgMusics;
  std::vector<AudioClip> sfxMusics;
  Ref<AudioSource> bgAudioSource;
  Ref<AudioSource> sfxSource_1;
  Ref<AudioSource> sfxSource_2;
  Ref<AudioSource> loopSoundAudioSource;
  float bgVolumeSound = 1;
  float sfxVolumeSound = 1;
  bool isBgOn = true;
  bool isSFXOn = true;
  bool bgIsPlaying = false;
  int currentIndex = -1;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;

  void PlayBGMusic(int index);
  void StopBGAudio();
  void UpdateBGAudio(bool bgOn);
  void UpdateSfxAudio(bool sfxOn);
  void PlaySound(SoundType type);
  void PlaySound(const AudioClip& clip, int sourceTrack);
  void PlayLoopSound(const AudioClip& clip);
  void StopLoopSound();
  // The sound's source, gone once the sound has ended (a voice cut by a
  // pause ends later: it is said again from its start); empty when
  // nothing plays.
  Ref<AudioSource> PlayOneShot(const AudioClip& audio) { return PlayOneShot(audio, {}, sfxVolumeSound); }
  Ref<AudioSource> PlayOneShot(const AudioClip& audio, Vec3 position) {
    return PlayOneShot(audio, position, sfxVolumeSound);
  }
  Ref<AudioSource> PlayOneShot(const AudioClip& audio, Vec3 position, float volume);
  // A sound on an object named "oneAudio" that the caller owns: it stops
  // the source and destroys its object (or leaves it to the scene change).
  Ref<AudioSource> PlaySound(const AudioClip& audio, bool loop) { return PlaySound(audio, {}, sfxVolumeSound, loop); }
  Ref<AudioSource> PlaySound(const AudioClip& audio, Vec3 position, float volume, bool loop);

 private:
  void ReadSettings();
  void PlayOn(AudioSource* source, const AudioClip& clip, Object::Clock clock = Object::Clock::Scene);
  AudioSource& PlayOnNewObject(const char* name, const AudioClip& audio, float volume, bool loop);
  bool isDuplicate_ = false;
  bool settingsRead_ = false;
};

}  // namespace kudak

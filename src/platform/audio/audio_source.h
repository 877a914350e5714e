// AudioSource: a component that plays one clip at a time on its object.
// Its fields are scene configuration; the sound itself (voice, start time,
// pause) lives in the world's Audio system (audio.h), so a template copy of
// a playing source starts silent.
//
// A source sounds only while it is active and enabled: disabling it,
// hiding its object or destroying either stops the sound. With playOnAwake
// it starts its clip each time it becomes active and enabled, the first
// time included. Changes to `volume` and `mute` reach a sound that is
// playing by the end of the frame (SetVolume and SetMute at once); `loop`
// and `clip` apply at the next Play, except that SetClip stops what plays.
#pragma once

#include "platform/scene/asset.h"
#include "platform/core/component.h"

namespace kudak {

class AudioSource : public Component {
  KUDAK_COMPONENT(AudioSource)

  AudioClip clip;
  float volume = 1;  // 0..1; values outside are clamped with a warning
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;  // plays on at volume 0, so time() goes on

  // Starts the clip from its beginning, cutting off whatever this source
  // was playing. A missing clip, or a source that is not active and
  // enabled, plays nothing.
  void Play();
  void Stop();
  // Pause keeps the position; UnPause goes on from it. Both do nothing
  // when there is nothing to pause or resume.
  void Pause();
  void UnPause();

  // Sounding now: started, not stopped, not paused, and (for a clip that
  // does not loop) not yet at its end.
  bool isPlaying() const;
  bool isPaused() const;
  // Cut or kept back by stopped scene time (audio.h); it starts again from
  // its beginning when scene time goes on.
  bool isHeld() const;
  // Seconds into the clip (wrapping when looping); 0 when nothing plays.
  float time() const;

  void SetClip(AudioClip newClip);
  void SetVolume(float newVolume);
  void SetMute(bool on);

  void OnEnable() override;
  void OnDisable() override;

  void Fields(FieldVisitor& v) override {
    v("clip", clip);
    v("volume", volume);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("mute", mute);
  }
  void Methods(MethodVisitor& m) override;
};

}  // namespace kudak

// Sound through SDL_mixer: the desktop front end's AudioBackend. Each clip
// is decoded once into a Mix_Chunk from its asset bytes and kept while the
// scene lasts (least recently used chunks that are not sounding go past a
// memory budget; between scenes every chunk not sounding goes);
// each voice plays on a mixer channel of its own, of 64. A long looping
// clip (the music) is instead streamed, decoded as it plays, when the one
// music stream is free.
//
// Timing: by default a voice is playing while its channel sounds. With
// `frameClock` set (scripted runs) a voice instead ends when the frame clock
// says the clip is over, exactly as with the null backend, so a script
// gives the same sound timeline with or without a sound card; the mixer
// still plays what it can.
//
// One instance at a time holds the audio device; it is owned by the world's
// Audio system and closes the device when it goes. An undecodable clip or a
// full set of channels is logged once per process.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/audio/audio_backend.h"

namespace kudak {

class MixerAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 64;
  static constexpr size_t kChunkBudget = 64u << 20;  // decoded samples kept
  static constexpr float kStreamLongerThan = 8;     // seconds, for a looping clip

  // nullptr, logged once, when there is no audio device.
  static std::unique_ptr<MixerAudioBackend> Open(bool frameClock);
  ~MixerAudioBackend() override;

  VoiceId StartVoice(const VoiceStart& start) override;
  void StopVoice(VoiceId id) override;
  void SetVolume(VoiceId id, float volume) override;
  void SetPaused(VoiceId id, bool paused, double time) override;
  bool IsPlaying(VoiceId id, double time) const override;
  void DropIdleClips() override;

  size_t chunkCount() const;

 private:
  MixerAudioBackend();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kudak

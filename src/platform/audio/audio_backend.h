// The audio device seen by the Audio system (audio.h): a few calls that
// start, stop, pause and adjust one voice each, and say whether a voice is
// still sounding. The Audio system owns exactly one backend; the front end
// picks it (Audio::SetBackend). The null backend plays nothing and answers
// from the frame clock, so headless runs are deterministic; the desktop
// front end plugs a mixer in through the same interface.
//
// A backend never sees components or objects: it gets the clip asset, whose
// bytes it may read through clip.source->Read(clip.path), and plain values.
// Every call comes from the main loop. `time` arguments are the world's
// frame time in seconds; a device backend that keeps its own time may
// ignore them.
#pragma once

#include <cstdint>
#include <map>

#include "platform/scene/asset.h"

namespace kudak {

using VoiceId = uint32_t;  // 0: no voice

struct VoiceStart {
  const AudioClipAsset& clip;  // valid for the call only; copy what you keep
  float volume;                // 0..1, already clamped and muted
  bool loop;
  double time;                 // frame time of the start
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts a voice; 0 when it could not (an undecodable clip, no free
  // channel). The caller logs it and treats the source as silent.
  virtual VoiceId StartVoice(const VoiceStart& start) = 0;
  // Ends a voice at once and forgets it. The Audio system calls it for every
  // voice it started, also once it ran out, so a backend can free it there.
  // Unknown ids are ignored.
  virtual void StopVoice(VoiceId id) = 0;
  virtual void SetVolume(VoiceId id, float volume) = 0;
  virtual void SetPaused(VoiceId id, bool paused, double time) = 0;
  // False once the voice ran to its end or was stopped. A paused voice is
  // still playing as far as this call is concerned: it has not ended.
  virtual bool IsPlaying(VoiceId id, double time) const = 0;
  // Between scenes (the old one gone, the new one not yet awake): what a
  // backend keeps of clips that are not sounding now may go.
  virtual void DropIdleClips() {}
};

// Plays nothing. A non-looping voice sounds until start + clip length, read
// at frame granularity: it has ended in the first frame whose time reaches
// that point. Paused time does not count.
class NullAudioBackend : public AudioBackend {
 public:
  VoiceId StartVoice(const VoiceStart& start) override;
  void StopVoice(VoiceId id) override;
  void SetVolume(VoiceId id, float volume) override;
  void SetPaused(VoiceId id, bool paused, double time) override;
  bool IsPlaying(VoiceId id, double time) const override;

  // What a voice was last told (tests): -1 for an unknown voice.
  float VolumeOf(VoiceId id) const;
  size_t VoiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    double end;       // frame time it ends at, unless looping
    double pausedAt;  // < 0 while not paused
    float volume;
    bool loop;
  };
  std::map<VoiceId, Voice> voices_;  // forgotten once stopped
  VoiceId next_ = 0;
};

}  // namespace kudak

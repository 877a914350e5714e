// The Audio system: owner of the one audio backend of a world and of the
// sound timeline. Sound sources (audio_source.h) forward Play, Stop and
// Pause here; the system keeps each source's voice, so copying a source
// (a template copy) never copies a sound that is playing.
//
// The timeline records every start, stop and natural end with its frame
// time, the source (its object's name and a stable id), the clip path, the
// volume sent to the device and the loop flag. It is kept whatever the
// backend, for tests and the scenario runner. An entry costs about a hundred
// bytes, and a child may play for hours: only the last `timelineKept`
// entries are kept; indices into it (StartsSince, the cursor) count every
// entry ever made.
//
// Voices of sources on scene time (frame_clock.h) are cut when scene time
// stops, and a source asked to play while it is stopped waits; each is
// started again from its beginning when scene time goes on. Sounds of
// objects on unscaled time (the music, the buttons' clicks) play on.
//
// Ordering within a frame: BeginFrame (right after the clock advance, before
// any Update) notices voices that ran out and records their end, so game
// code in that frame already sees them stopped. EndFrame pushes volume and
// mute changes made during the frame to the device.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/asset.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace kudak {

class AudioSource;

struct AudioEvent {
  enum class Kind {
    Start,
    Stop,  // cut off: Stop(), a restart, a clip change, the source disabled or destroyed
    End,   // a non-looping clip ran to its end
  };
  Kind kind = Kind::Start;
  double time = 0;     // frame time, seconds
  int64_t frame = 0;
  uint32_t sourceId = 0;  // 1, 2, ... in the order sources first play; fixed while the source lives
  std::string objectName;  // the source's object when the sound started
  std::string clipPath;
  float volume = 0;  // as sent to the device: clamped, 0 when muted
  bool loop = false;
};

class Audio : public WorldSystem {
 public:
  explicit Audio(World& world);
  ~Audio() override;

  int Priority() const override { return -100; }

  // The front end's choice, set right after the world is made. Sounds on
  // the previous backend are stopped (and recorded as stopped); nullptr
  // puts the null backend back.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  // --- queries for tests and the scenario runner. A clip is named by its
  // asset path ("sounds/click.wav"), its file name ("click.wav") or its
  // file name without extension ("click"); see ClipMatches.
  const std::deque<AudioEvent>& Timeline() const { return timeline_; }
  size_t timelineKept = 4096;
  // Starts recorded at or after timeline index `index`.
  std::vector<AudioEvent> StartsSince(size_t index) const;
  bool IsClipPlaying(std::string_view clip) const;
  int CountStarts(std::string_view clip) const;

  // The "clips started since the last check" cursor. TakeClipStart finds
  // the first start of `clip` after the cursor and moves the cursor past
  // it, so several sounds set off by one tap can be expected one after
  // another, in the order they started. A miss leaves the cursor alone.
  bool TakeClipStart(std::string_view clip);
  // Clip paths started after the cursor, oldest first (for failure messages).
  std::vector<std::string> ClipsStartedSinceCheck() const;

  static bool ClipMatches(std::string_view path, std::string_view clip);

  void BeginFrame() override;
  void EndFrame() override;
  void OnComponentDestroyed(Component& component) override;
  void OnSceneUnloaded() override;
  void OnSceneTimeStopped(bool stopped) override;

 private:
  friend class AudioSource;

  struct Voice {
    VoiceId id = 0;
    AudioClip clip;
    std::string objectName;
    double startTime = 0;
    double pausedAt = -1;     // < 0 while not paused
    double pausedTotal = 0;   // seconds spent paused since the start
    float sentVolume = 0;     // last volume sent to the device
    float seenVolume = 0;     // the source's raw volume and mute when last looked at
    bool seenMute = false;
    bool loop = false;
  };
  struct SourceState {
    uint32_t id = 0;
    Ref<AudioSource> source;
    bool hasVoice = false;
    bool held = false;  // to start again once scene time goes on
    Voice voice;
  };

  void Play(AudioSource& source);
  void Stop(const AudioSource& source);
  void Pause(const AudioSource& source);
  void UnPause(const AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;
  bool IsPaused(const AudioSource& source) const;
  bool IsHeld(const AudioSource& source) const;
  double TimeOf(const AudioSource& source) const;
  // Sends the source's volume and mute to its voice if they changed.
  void SyncVolume(const AudioSource& source);

  SourceState& StateOf(const AudioSource& source);
  const SourceState* FindState(const AudioSource& source) const;
  SourceState* FindState(const AudioSource& source);
  bool Sounding(const Voice& v) const;
  void EndVoice(SourceState& state, AudioEvent::Kind kind);
  void Record(AudioEvent::Kind kind, const SourceState& state);
  void SyncVolume(SourceState& state, const AudioSource& source);

  std::unique_ptr<AudioBackend> backend_;
  // By the source component's serial: serials only grow, so walking this
  // map visits sources in creation order and the timeline stays
  // deterministic when two sounds end in the same frame.
  std::map<uint64_t, SourceState> sources_;
  std::deque<AudioEvent> timeline_;
  size_t dropped_ = 0;  // entries let go from the front
  size_t cursor_ = 0;   // counts them too
  uint32_t nextSourceId_ = 0;
};

}  // namespace kudak

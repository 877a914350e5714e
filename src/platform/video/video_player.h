// VideoPlayer: plays a video clip on its object's world picture or canvas
// image, with the clip's sound through an AudioSource.
//
// Switched on (enabled and active) with playOnAwake, it starts from the
// beginning; switched off, it stops. Time is the world's frame time, so a
// headless run and the desktop end a clip in the same frame; only the
// desktop's backend decodes pictures (video_backend.h), into a sprite that
// the player puts on `targetSprite` or `targetImage` when it starts and
// leaves there when it stops (the last picture stays up).
//
// `loopPointReached` is called at the end of every pass. A clip that cannot
// play (none set, missing or damaged) logs one line and counts as ended: its
// `loopPointReached` is called in the next frame, so a scene waiting for the
// end goes on.
#pragma once

#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/core/action_list.h"
#include "platform/core/component.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/video/video_backend.h"
#include "platform/video/video_clip.h"

namespace kudak {

class VideoPlayer : public Component {
  KUDAK_COMPONENT(VideoPlayer)

  VideoClip clip;
  bool playOnAwake = true;
  bool isLooping = false;
  float pixelsPerUnit = 100;  // the picture's size on a world sprite
  Ref<SpriteRenderer> targetSprite;
  Ref<Image> targetImage;
  // Plays the clip's sound; unset, the AudioSource on this object, if any.
  Ref<AudioSource> audioOutput;

  // Run time.
  bool isPlaying = false;
  bool isPaused = false;
  bool ended = false;   // ran to its end (or could not play), not restarted since
  bool failed = false;  // could not play
  float time = 0;       // seconds into the clip
  ActionList loopPointReached;

  void Play();
  void Stop();
  void Pause();
  float length() const { return clip ? clip->length : 0; }
  // The pictures (the sprite the targets show), null before the first Play.
  const std::shared_ptr<VideoFrameSource>& pictures() const { return pictures_; }

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  AudioSource* Sound() const;
  void Show();
  // A template copy starts without the original's decoder.
  struct StreamHolder {
    std::unique_ptr<VideoStream> stream;
    StreamHolder() = default;
    StreamHolder(const StreamHolder&) {}
    StreamHolder& operator=(const StreamHolder&) { return *this; }
  } stream_;
  std::shared_ptr<VideoFrameSource> pictures_;
  Sprite sprite_;
  bool endPending_ = false;  // a clip that cannot play ends in the next Update
};

}  // namespace kudak

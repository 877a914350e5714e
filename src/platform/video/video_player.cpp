/*
 * Runs a clip on the world's frame time: Play opens a stream and gives the targets a sprite,
 * Update moves `time` on and pulls the due picture into the shared VideoFrameSource, and Stop
 * drops the stream. The sound is merely started, paused and stopped alongside; its position never
 * corrects `time`.
 */
#include "platform/video/video_player.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kudak {

void VideoPlayer::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("playOnAwake", playOnAwake);
  v("isLooping", isLooping);
  v("pixelsPerUnit", pixelsPerUnit);
  v("targetSprite", targetSprite);
  v("targetImage", targetImage);
  v("audioOutput", audioOutput);
  v("isPlaying", isPlaying);
  v("isPaused", isPaused);
  v("ended", ended);
  v("failed", failed);
  v("time", time);
}

void VideoPlayer::Methods(MethodVisitor& m) {
  m("Play", std::function<void()>([this] { Play(); }));
  m("Stop", std::function<void()>([this] { Stop(); }));
  m("Pause", std::function<void()>([this] { Pause(); }));
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

AudioSource* VideoPlayer::Sound() const {
  if (AudioSource* s = audioOutput.Get()) return s;
  return object().GetComponent<AudioSource>();
}

void VideoPlayer::Play() {
  if (!isActiveAndEnabled()) return;
  // Resuming keeps the stream and `time`, so the clip goes on where it paused.
  if (isPaused && clip) {
    isPaused = false;
    isPlaying = true;
    if (AudioSource* s = Sound()) s->UnPause();
    return;
  }
  // Clears the old stream, time and pending end, so Play on a running clip restarts it.
  Stop();
  ended = false;
  if (!clip || clip->missing || !(clip->length > 0)) {
    Log::Warning("VideoPlayer on " + object().Path() + ": no playable video" +
                 (clip ? " ('" + std::string(clip.path()) + "')" : std::string()) + "; it counts as ended");
    failed = true;
    endPending_ = true;
    return;
  }
  failed = false;
  isPlaying = true;
  time = 0;
  stream_.stream = world().System<Video>().backend().Open(*clip.get());
  // Has to come before Advance, which writes into the `pictures_` created here.
  Show();
  if (stream_.stream) stream_.stream->Advance(0, pictures_->frame);
  if (AudioSource* s = Sound(); s && clip->sound) {
    s->SetClip(clip->sound);
    s->loop = false;
    s->Play();
  }
}

// The targets get a sprite of the clip's size whose source holds the
// pictures; headless it stays without pixels, so both front ends lay out alike.
void VideoPlayer::Show() {
  pictures_ = std::make_shared<VideoFrameSource>(std::string(clip.path()));
  auto sprite = std::make_shared<SpriteAsset>();
  sprite->width = clip->width;
  sprite->height = clip->height;
  sprite->pixelsPerUnit = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100;
  sprite->path = std::string(clip.path()) + "#pictures";
  sprite->source = pictures_;
  sprite_ = Sprite(std::shared_ptr<const SpriteAsset>(sprite));
  if (SpriteRenderer* r = targetSprite.Get()) r->sprite = sprite_;
  if (Image* i = targetImage.Get()) i->sprite = sprite_;
}

void VideoPlayer::Stop() {
  // Read before the flags are cleared. After a natural end both are false, and the sound is left
  // to finish.
  bool wasPlaying = isPlaying || isPaused;
  isPlaying = isPaused = false;
  time = 0;
  stream_.stream.reset();
  endPending_ = false;
  if (!wasPlaying) return;
  AudioSource* s = Sound();
  // The source may have been given another clip meanwhile, which must keep playing.
  if (s && clip && s->clip == clip->sound) s->Stop();
}

void VideoPlayer::Pause() {
  if (!isPlaying) return;
  isPlaying = false;
  isPaused = true;
  if (AudioSource* s = Sound()) s->Pause();
}

void VideoPlayer::Update() {
  // Tested before `isPlaying`, which an unplayable clip leaves false.
  if (endPending_) {
    endPending_ = false;
    ended = true;
    loopPointReached.Invoke();
    return;
  }
  if (!isPlaying) return;
  time += world().deltaTime();
  float len = clip->length;
  if (time >= len) {
    if (isLooping) {
      // A 10 s clip at 10.25 goes on at 0.25, keeping the overshoot; the smaller time makes the
      // decoder rewind.
      time = std::fmod(time, len);
      if (AudioSource* s = Sound(); s && clip->sound) s->Play();
    } else {
      time = len;
      isPlaying = false;
      ended = true;
    }
    if (stream_.stream) stream_.stream->Advance(time, pictures_->frame);
    // Dropped only after the last picture is fetched; the sprite still holds `pictures_`.
    if (!isLooping) stream_.stream.reset();
    // Called last, so a handler may call Play or Stop and its changes stand.
    loopPointReached.Invoke();
    return;
  }
  if (stream_.stream) stream_.stream->Advance(time, pictures_->frame);
}

}  // namespace kudak

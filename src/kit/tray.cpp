/*
 * The tray's work that does not depend on the piece type, kept out of the template: cloning,
 * tweens, sounds and log lines. StartDragSound hands the looping source to the tray, which passes
 * it back to StopDragSound on a drop, a new pick-up or a clear.
 */
#include "kit/tray.h"

#include "platform/anim/tween.h"
#include "platform/core/log.h"
#include "kit/audio_controller.h"
#include "kit/game_sounds.h"

namespace kudak::detail {

Object& CloneGuide(const Object& piece) {
  // Off the screen until the tray places it; with the piece's own turn.
  Object& copy = piece.world().Instantiate(piece);
  copy.SetPosition({-60, 0, 0});
  copy.SetRotation(piece.rotation());
  copy.SetLayerName("Shape_Flat_Guide");
  // Stays hidden until UpdateLeftMenu gives it a slot.
  copy.SetActive(false);
  return copy;
}

void StopMoving(Object& copy) { KillTweensOf(copy); }

void Resize(Object& copy, Vec3 scale, float seconds) { TweenScale(copy, scale, seconds); }

Ref<AudioSource> StartDragSound(const AudioClip& clip) {
  AudioController* audio = AudioController::instance.Get();
  // An empty result means silence; StopDragSound accepts it as it is.
  if (!audio || !clip) return {};
  return audio->PlaySound(clip, true);
}

void StopDragSound(Ref<AudioSource>& sound) {
  if (AudioSource* s = sound.Get()) {
    s->Stop();
    s->object().world().Destroy(s->object());
  }
  sound.Reset();
}

void PlayDropSound(const AudioClip& clip) { Sounds::OneShot(clip); }

void LogNoMoreCopies() { Log::Info("No more flatShape."); }

void LogShapeCompleted() { Log::Info("Shape Completed."); }

void LogLostCopy() { Log::Warning("a guide copy waiting for the tray was destroyed; the tray goes on without it"); }

}  // namespace kudak::detail

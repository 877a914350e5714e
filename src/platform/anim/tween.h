// Tweens: timed changes of a value (position, scale, rotation, colour,
// alpha, fill) from wherever it is when the tween starts to an end value,
// along an ease (ease.h; OutQuad unless set).
//
//   TweenMoveY(*piecesRoot, 0, 0.7f).SetEase(Ease::OutBack).OnComplete([this] { ... });
//   co_await TweenLocalMove(*piece, target, 0.7f);  // inside a Sequence
//
// Ownership: the world's tween manager (detail/tween_manager.h) owns every
// tween in one flat list and advances them all in the AfterUpdate phase
// (world.h) by the frame's deltaTime. Game code names a tween only through a TweenHandle, an id that
// reads as inactive once the tween is gone; nothing holds a pointer to one.
//
// Timing: a tween made during frame N first advances in frame N+1, so a
// 0.5 s tween made at frame N lands on its end value in frame N+30 at 60 fps
// and a sequence awaiting it resumes in the sequence phase of frame N+31.
// The start value is read when the tween starts, after its delay; a delay
// of d makes the same tween end at frame N + 60 (d + 0.5).
//
// Lifetime: each tween has a target (an object or a component). When the
// target is destroyed the tween dies silently, with no callbacks. A tween
// that finishes is removed at once unless SetAutoKill(false) keeps it,
// complete and idle, until it is killed.
//
// Callbacks run inside the tween phase and may start and kill tweens, their
// own included; tweens started there join at the next frame. Getters and
// setters only read and write their value.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>

#include "platform/core/action.h"
#include "platform/anim/detail/tween_value.h"  // what the typed tweens below hand the manager
#include "platform/anim/ease.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace kudak {

enum class LoopType : uint8_t {
  Restart,      // each pass runs start -> end again
  Yoyo,         // passes alternate start -> end and end -> start
  Incremental,  // each pass goes on by (end - start) from where the last ended
};

// Names a tween. Settings chain and do nothing once the tween is gone.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : id_(id) {}

  TweenHandle SetEase(Ease ease) const;
  TweenHandle SetDelay(float seconds) const;  // ignored once the tween has started
  // `count` passes in all (1: play once); -1 repeats without end.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
  TweenHandle SetAutoKill(bool autoKill) const;
  TweenHandle OnStart(Action action) const;         // after the delay, before the first step
  TweenHandle OnStepComplete(Action action) const;  // at the end of every pass, the last included
  TweenHandle OnComplete(Action action) const;      // once, after the end value is set

  // Alive: not killed, not removed after finishing, and its target exists.
  bool IsActive() const;
  // Finished and kept alive by SetAutoKill(false).
  bool IsComplete() const;
  // Alive and not finished, its delay included.
  bool IsPlaying() const;
  // Removes the tween. With `complete`, first sets its end value (the final
  // one; for endless loops the end of the pass in progress) and calls
  // OnStart if it had not started and OnComplete if it had not completed.
  void Kill(bool complete = false) const;

  uint64_t id() const { return id_; }
  explicit operator bool() const { return IsActive(); }
  bool operator==(const TweenHandle&) const = default;

  // Resumes the awaiting sequence once the tween has completed or is gone.
  WaitUntil operator co_await() const;

 private:
  uint64_t id_ = 0;
};

// --- the generic core: any float, Vec3 or Colour through a getter and a setter.
// `target` bounds the tween's life; the getter runs once, when it starts.
TweenHandle TweenTo(Ref<Entity> target, std::function<float()> get, std::function<void(float)> set,
                    float to, float duration);
TweenHandle TweenTo(Ref<Entity> target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                    Vec3 to, float duration);
TweenHandle TweenTo(Ref<Entity> target, std::function<Color()> get, std::function<void(Color)> set,
                    Color to, float duration);

// --- objects: world position, local position, scale, world Z rotation
// (degrees, not wrapped: 0 to 720 spins twice).
TweenHandle TweenMove(Object& object, Vec3 to, float duration);
TweenHandle TweenMoveX(Object& object, float to, float duration);
TweenHandle TweenMoveY(Object& object, float to, float duration);
TweenHandle TweenLocalMove(Object& object, Vec3 to, float duration);
TweenHandle TweenLocalMoveX(Object& object, float to, float duration);
TweenHandle TweenLocalMoveY(Object& object, float to, float duration);
TweenHandle TweenScale(Object& object, Vec3 to, float duration);
TweenHandle TweenScale(Object& object, float to, float duration);
TweenHandle TweenRotateZ(Object& object, float toDegrees, float duration);

// Punches swing the local scale or position towards start + punch and back,
// `vibrato` times over the duration, decaying to exactly the start value at
// the end. `elasticity` (0..1) scales the swings past the start value.
TweenHandle TweenPunchScale(Object& object, Vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
TweenHandle TweenPunchPosition(Object& object, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);

// --- components with a public colour, alpha or fill field (images,
// sprites, texts, alpha groups).
template <class T>
concept TweenColorTarget = std::derived_from<T, Component> && requires(T& t) {
  { t.color } -> std::same_as<Color&>;
};
template <class T>
concept TweenAlphaTarget = std::derived_from<T, Component> && !TweenColorTarget<T> && requires(T& t) {
  { t.alpha } -> std::same_as<float&>;
};
template <class T>
concept TweenFillTarget = std::derived_from<T, Component> && requires(T& t) {
  { t.fillAmount } -> std::same_as<float&>;
};

template <TweenColorTarget T>
TweenHandle TweenColor(T& component, Color to, float duration) {
  Ref<T> ref(component);
  return detail::StartTween({ref, 4, detail::Pack(to), duration,
                             [ref] { return detail::Pack(ref ? ref->color : Color{}); },
                             [ref](const detail::TweenValue& v) {
                               if (T* c = ref.Get()) c->color = detail::ToColor(v);
                             }});
}

// Fades the alpha channel of `color` only; red, green and blue stay live.
template <TweenColorTarget T>
TweenHandle TweenFade(T& component, float toAlpha, float duration) {
  Ref<T> ref(component);
  return detail::StartTween({ref, 1, detail::Pack(toAlpha), duration,
                             [ref] { return detail::Pack(ref ? ref->color.a : 0.0f); },
                             [ref](const detail::TweenValue& v) {
                               if (T* c = ref.Get()) c->color.a = v.v[0];
                             }});
}

template <TweenAlphaTarget T>
TweenHandle TweenFade(T& component, float toAlpha, float duration) {
  Ref<T> ref(component);
  return detail::StartTween({ref, 1, detail::Pack(toAlpha), duration,
                             [ref] { return detail::Pack(ref ? ref->alpha : 0.0f); },
                             [ref](const detail::TweenValue& v) {
                               if (T* c = ref.Get()) c->alpha = v.v[0];
                             }});
}

template <TweenFillTarget T>
TweenHandle TweenFill(T& component, float toFill, float duration) {
  Ref<T> ref(component);
  return detail::StartTween({ref, 1, detail::Pack(toFill), duration,
                             [ref] { return detail::Pack(ref ? ref->fillAmount : 0.0f); },
                             [ref](const detail::TweenValue& v) {
                               if (T* c = ref.Get()) c->fillAmount = v.v[0];
                             }});
}

// --- kill by target. An object's kill includes its components' tweens.
int KillTweensOf(Object& object, bool complete = false);
int KillTweensOf(Component& component, bool complete = false);

}  // namespace kudak

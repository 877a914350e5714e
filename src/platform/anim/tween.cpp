/*
 * Moves values over time by calling a getter once and a setter at each step, with tweens kept by
 * value in one flat list. The creators at the end pack a target, accessors and an end value into
 * parameters for Start, which returns an id. A handle looks its tween up through the current world
 * on each call, so a stale id finds nothing. AfterUpdate advances the list: the delay runs out,
 * Begin reads the start value, passes are played, and Finish sets the last value. Callbacks may
 * re-enter the manager at nearly any point, so removal only marks a tween while busy_ is above 0,
 * and Compact closes the gaps afterwards.
 */
#include "platform/anim/tween.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/anim/detail/tween_manager.h"
#include "platform/core/log.h"

namespace kudak {

using detail::Tween;
using detail::TweenValue;

namespace {

// Frame steps are floats summed in double; a pass counts as ended within
// this of its duration, so 30 steps of 1/60 s end a 0.5 s tween.
constexpr double kTimeEpsilon = 1e-6;

// A handle id is a serial above the slot bits. Serials are process-wide,
// like Ref serials, so a handle kept from an earlier world never names a
// tween of a later one.
constexpr int kSlotBits = 24;
constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
std::atomic<uint64_t> g_nextSerial{0};

// Uses FindSystem, which may give null, so settings on a handle do nothing when there is no
// current world or no manager.
TweenManager* FindManager() {
  World* w = World::Current();
  return w ? w->FindSystem<TweenManager>() : nullptr;
}

// The pointer is into the manager's list and goes stale when the list grows or is compacted. Use
// it at once and never keep it across a callback.
Tween* FindTween(uint64_t id) {
  TweenManager* m = FindManager();
  return m ? m->Find(id) : nullptr;
}

// NaN, infinity and negatives become 0 with a warning. An infinite duration would never end, and
// NaN would make every later time comparison false.
float SanitizeSeconds(float seconds, const char* what) {
  if (std::isfinite(seconds) && seconds >= 0) return seconds;
  Log::Warning(std::string("tween ") + what + " is not a time in seconds (" + std::to_string(seconds) + "); 0 used");
  return 0;
}

// A swing towards +1 and back `vibrato` times, decaying linearly to 0.
float PunchCurve(float e, int vibrato, float elasticity) {
  // An ease that overshoots gives e above 1, where 1 - e turns negative and would flip the swing;
  // the value rests at the start instead.
  if (e >= 1) return 0;
  // With vibrato 10, e = 0.025 is a quarter wave: sin is 1 and the result 0.975. At e = 0.075 the
  // sine is -1, giving -0.925 times the elasticity.
  float wave = std::sin(2 * kPi * static_cast<float>(vibrato) * e);
  if (wave < 0) wave *= elasticity;
  return wave * (1 - e);
}

// The value of pass `pass` at `fraction` (0..1) of its duration.
TweenValue ValueAt(const Tween& t, int pass, double fraction) {
  auto f = static_cast<float>(fraction);
  // Odd passes of a Yoyo run the ease itself in reverse: pass 1 at fraction 0.25 gives the same
  // value as pass 0 at 0.75.
  bool backwards = t.loopType == LoopType::Yoyo && (pass & 1);
  float e = Evaluate(t.ease, backwards ? 1 - f : f);
  TweenValue out = t.start;
  if (t.punch) {
    float k = PunchCurve(e, t.vibrato, t.elasticity);
    for (int d = 0; d < t.dims; ++d) out.v[d] += t.change.v[d] * k;
    return out;
  }
  // Blending the two ends, rather than adding e * change, lands exactly on
  // them at e = 0 and e = 1.
  float offset = t.loopType == LoopType::Incremental ? static_cast<float>(pass) : 0.0f;
  for (int d = 0; d < t.dims; ++d) {
    // From 2 to 5 with Incremental, the change is 3, so pass 2 blends from 8 to 11. Without an
    // offset the stored end is used, since start + (end - start) can round to a neighbouring
    // float.
    float from = t.start.v[d] + t.change.v[d] * offset;
    float to = offset == 0 ? t.end.v[d] : from + t.change.v[d];
    out.v[d] = from * (1 - e) + to * e;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- handle

TweenHandle TweenHandle::SetEase(Ease ease) const {
  // The ease is read afresh at each step, so changing it on a running tween can make the value
  // jump at the next one.
  if (Tween* t = FindTween(id_)) t->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  // Once started, delayLeft is no longer read, so a late call is dropped before the seconds are
  // even checked.
  if (Tween* t = FindTween(id_); t && !t->started) t->delayLeft = SanitizeSeconds(seconds, "delay");
  return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
  if (Tween* t = FindTween(id_)) {
    // Any negative count becomes -1 and 0 becomes 1, so the rest of the code meets either -1 or at
    // least one pass.
    t->loops = count < 0 ? -1 : std::max(count, 1);
    t->loopType = type;
  }
  return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
  Tween* t = FindTween(id_);
  if (!t) return *this;
  t->autoKill = autoKill;
  if (autoKill && t->complete) Kill();  // kept until now; nothing more to wait for
  return *this;
}

TweenHandle TweenHandle::OnStart(Action action) const {
  // Replaces an earlier action instead of adding to it. Begin runs once per tween, so an action
  // set after the start is never called.
  if (Tween* t = FindTween(id_)) t->onStart = std::move(action);
  return *this;
}

TweenHandle TweenHandle::OnStepComplete(Action action) const {
  if (Tween* t = FindTween(id_)) t->onStepComplete = std::move(action);
  return *this;
}

TweenHandle TweenHandle::OnComplete(Action action) const {
  if (Tween* t = FindTween(id_)) t->onComplete = std::move(action);
  return *this;
}

bool TweenHandle::IsActive() const {
  TweenManager* m = FindManager();
  Tween* t = m ? m->Find(id_) : nullptr;
  // A tween whose target has died stays in the list until its next Advance or a kill, so finding
  // the id is not enough and the target is checked too.
  return t && m->TargetAlive(*t);
}

bool TweenHandle::IsComplete() const {
  TweenManager* m = FindManager();
  Tween* t = m ? m->Find(id_) : nullptr;
  return t && t->complete && m->TargetAlive(*t);
}

bool TweenHandle::IsPlaying() const {
  TweenManager* m = FindManager();
  Tween* t = m ? m->Find(id_) : nullptr;
  return t && !t->complete && m->TargetAlive(*t);
}

void TweenHandle::Kill(bool complete) const {
  if (TweenManager* m = FindManager()) m->Kill(id_, complete);
}

WaitUntil TweenHandle::operator co_await() const {
  // Captures the id, not the handle, because the awaited handle may be a temporary. A removed
  // tween also ends the wait, so a killed one cannot leave a sequence waiting for ever.
  return Until([id = id_] {
    TweenHandle h(id);
    return !h.IsActive() || h.IsComplete();
  });
}

// ---------------------------------------------------------------- manager

TweenManager::TweenManager(World& world) : WorldSystem(world) {}
TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Start(detail::TweenParams params) {
  if (!params.set || !params.get) {
    Log::Error("tween started without a getter and a setter");
    return {};
  }
  Tween t;
  if (params.target.IsSet()) {
    Entity* e = world().Resolve(params.target.RawSlot(), params.target.RawSerial());
    if (!e) {
      Log::Warning("tween target is already destroyed; no tween started");
      return {};
    }
    t.targetSlot = e->Slot();
    t.targetSerial = e->Serial();
    // A component's tween is owned by the component's object. That lets KillTweensOf find it
    // through the object, and lets AfterUpdate use the object's own time step.
    auto* c = dynamic_cast<Component*>(e);
    t.ownerSerial = c ? c->object().Serial() : e->Serial();
    t.ownerSlot = c ? c->object().Slot() : e->Slot();
  }
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    // The largest slot that fits the id is kSlotMask, so growth stops once that many plus one
    // exist.
    if (slots_.size() > kSlotMask) {
      Log::Error("too many tweens at once; no tween started");
      return {};
    }
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Serial 5 in slot 3 gives (5 << 24) | 3 = 83886083. The serial rises with every tween, so a
  // reused slot never matches the id of its former tween.
  t.id = (++g_nextSerial << kSlotBits) | slot;
  t.slot = slot;
  t.createdFrame = world().frameCount();
  t.duration = SanitizeSeconds(params.duration, "duration");
  // Keeps every loop over dims inside the four floats of a TweenValue.
  t.dims = static_cast<uint8_t>(std::clamp(params.dims, 1, 4));
  t.end = params.end;
  t.punch = params.punch;
  t.vibrato = std::max(params.vibrato, 1);
  t.elasticity = std::isfinite(params.elasticity) ? Clamp01(params.elasticity) : 1.0f;
  t.get = std::move(params.get);
  t.set = std::move(params.set);
  // The index is the place the push_back below will fill, so the two must stay together with
  // nothing added to the list in between.
  slots_[slot] = {t.id, static_cast<uint32_t>(tweens_.size())};
  uint64_t id = t.id;
  tweens_.push_back(std::move(t));
  return TweenHandle(id);
}

Tween* TweenManager::Find(uint64_t id) {
  uint64_t slot = id & kSlotMask;
  // A freed slot holds id 0, so an empty handle would match a freed slot 0 without the first test.
  if (id == 0 || slot >= slots_.size() || slots_[slot].id != id) return nullptr;
  return &tweens_[slots_[slot].index];
}

bool TweenManager::TargetAlive(const Tween& t) const {
  // Serial 0 marks a tween started without a target. It counts as alive until it finishes or is
  // killed.
  return t.targetSerial == 0 || world().Resolve(t.targetSlot, t.targetSerial) != nullptr;
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (const Tween& t : tweens_) n += !t.killed && TargetAlive(t);
  return n;
}

void TweenManager::AfterUpdate() {
  Compact();
  const double dt = world().deltaTime();
  const int64_t frame = world().frameCount();
  // Read once for the whole phase, so the lookup of each owner's time step is skipped while scene
  // time runs at its normal rate.
  sceneScaled_ = world().sceneTimeScale() != 1;
  ++busy_;
  // Tweens started by callbacks are appended past `n` and wait a frame.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) Advance(i, dt, frame);
  --busy_;
  Compact();
}

// Callbacks may append tweens (moving the list) or kill any tween, so after
// each one the tween is looked up again by index; indices hold while busy_.
void TweenManager::Advance(size_t i, double dt, int64_t frame) {
  Tween* t = &tweens_[i];
  // The frame test holds back tweens made earlier in this same frame; the count taken in
  // AfterUpdate holds back those made by callbacks. Complete tweens kept by SetAutoKill(false)
  // also stop here.
  if (t->killed || t->complete || t->createdFrame == frame) return;
  if (!TargetAlive(*t)) return Release(*t);
  if (sceneScaled_) {
    // A tween of an object on stopped scene time stands where it is.
    if (auto* o = dynamic_cast<Object*>(world().Resolve(t->ownerSlot, t->ownerSerial))) dt = world().DeltaTimeFor(*o);
    if (!(dt > 0)) return;
  }
  double step = dt;
  if (!t->started) {
    // What is left of the step after the delay goes into the tween. With a delay of 0.05 and steps
    // of 0.03, the first frame leaves 0.02 and the second starts the tween with 0.01 already
    // elapsed.
    t->delayLeft -= dt;
    if (t->delayLeft > kTimeEpsilon) return;
    step = std::max(0.0, -t->delayLeft);
    Begin(i);
    t = &tweens_[i];
    if (t->killed || t->complete) return;
    if (!TargetAlive(*t)) return Release(*t);
  }
  t->elapsed += step;
  for (;;) {
    // A duration of 0 always fails this test, so the division below never sees it.
    if (t->elapsed + kTimeEpsilon < t->duration) {
      t->set(ValueAt(*t, t->pass, t->elapsed / t->duration));
      return;
    }
    // The last pass goes to Finish, which sets the value and fires both callbacks, so
    // onStepComplete is not fired twice for it.
    if (t->loops >= 0 && t->pass + 1 >= t->loops) return Finish(i, true);
    t->set(ValueAt(*t, t->pass, 1));
    bool instant = t->duration <= kTimeEpsilon;
    // The excess carries into the next pass. A step of 0.25 on a looping 0.1 s tween ends passes 0
    // and 1, firing onStepComplete twice, and leaves pass 2 at 0.05, half way.
    t->elapsed = instant ? 0 : t->elapsed - t->duration;
    ++t->pass;
    Fire(i, &Tween::onStepComplete, true);
    t = &tweens_[i];
    if (t->killed || t->complete) return;
    if (!TargetAlive(*t)) return Release(*t);
    if (instant) return;  // an endless zero-length loop runs one pass a frame
  }
}

void TweenManager::Begin(size_t i) {
  Tween& t = tweens_[i];
  t.started = true;
  t.delayLeft = 0;
  t.start = t.get();
  // For a punch, end holds an offset from the start, not a destination, so it is taken as the
  // change directly.
  for (int d = 0; d < 4; ++d) t.change.v[d] = t.punch ? t.end.v[d] : t.end.v[d] - t.start.v[d];
  Fire(i, &Tween::onStart, false);
}

void TweenManager::Finish(size_t i, bool stepEnded) {
  Tween& t = tweens_[i];
  // Kill(true) can arrive in any pass, so the final value comes from the last pass of the whole
  // run. A Yoyo of 4 passes from 0 to 10 killed in pass 0 lands on 0, because pass 3 runs
  // backwards.
  int last = t.loops < 0 ? t.pass : t.loops - 1;
  t.pass = last;
  t.elapsed = t.duration;
  t.set(ValueAt(t, last, 1));
  t.complete = true;  // before the callbacks: a Kill(true) from them does not complete twice
  if (stepEnded) Fire(i, &Tween::onStepComplete, false);
  Fire(i, &Tween::onComplete, false);
  Tween& after = tweens_[i];
  // A callback may have killed this tween already. A second Release would put its slot on the free
  // list twice, and two later tweens would share it.
  if (!after.killed && after.autoKill) Release(after);
}

template <class F>
void TweenManager::Fire(size_t i, F member, bool keep) {
  // The action is moved to a local before it runs, because a callback that starts a tween can move
  // the list, and the function being executed with it.
  Action action = std::move(tweens_[i].*member);
  tweens_[i].*member = nullptr;  // the callback may set a new one
  if (!action) return;
  action();
  Tween& t = tweens_[i];
  // A repeating callback is put back for the next pass unless it killed its tween or set a
  // replacement.
  if (keep && !t.killed && !(t.*member)) t.*member = std::move(action);
}

void TweenManager::Kill(uint64_t id, bool complete) {
  Tween* t = Find(id);
  if (!t) return;
  size_t i = slots_[t->slot].index;
  // Holds off compaction so that index i still names this tween after the callbacks in Begin and
  // Finish. It is a counter because a callback may call Kill again inside this one.
  ++busy_;
  // With a dead target, a completing kill becomes a plain removal: no value is set and no callback
  // runs.
  if (complete && !t->complete && TargetAlive(*t)) {
    if (!t->started) Begin(i);
    t = &tweens_[i];
    // OnStart may have killed or completed the tween, so it is tested again. False is passed
    // because a cut pass did not end, and onStepComplete stays silent.
    if (!t->killed && !t->complete) Finish(i, false);
  }
  t = &tweens_[i];
  if (!t->killed) Release(*t);
  --busy_;
  Compact();
}

int TweenManager::KillTweensOf(const Entity& target, bool complete, bool withComponents) {
  const uint64_t serial = target.Serial();
  // Untargeted tweens carry serial 0, and would all match an entity whose serial is 0.
  if (serial == 0) return 0;
  int killed = 0;
  ++busy_;
  const size_t n = tweens_.size();  // tweens started by completion callbacks survive
  for (size_t i = 0; i < n; ++i) {
    const Tween& t = tweens_[i];
    if (t.killed || !(t.targetSerial == serial || (withComponents && t.ownerSerial == serial))) continue;
    ++killed;
    Kill(t.id, complete);
  }
  --busy_;
  Compact();
  return killed;
}

void TweenManager::KillAll(bool complete) {
  ++busy_;
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i)
    if (!tweens_[i].killed) Kill(tweens_[i].id, complete);
  --busy_;
  Compact();
}

void TweenManager::Release(Tween& t) {
  t.killed = true;
  // The id is cleared now, so handles read as gone at once, though the tween itself stays in the
  // list until Compact. The slot may be taken by a new tween meanwhile.
  slots_[t.slot].id = 0;
  freeSlots_.push_back(t.slot);
  dirty_ = true;
}

void TweenManager::Compact() {
  if (!dirty_ || busy_ > 0) return;
  dirty_ = false;
  // Slides the survivors down in order. With index 1 of 4 killed, 2 moves to 1 and 3 to 2, and
  // their slots are pointed at the new places, so existing handles stay valid. Killed tweens leave
  // their slot alone, as it may already belong to another.
  size_t w = 0;
  for (size_t r = 0; r < tweens_.size(); ++r) {
    if (tweens_[r].killed) continue;
    if (w != r) tweens_[w] = std::move(tweens_[r]);
    slots_[tweens_[w].slot].index = static_cast<uint32_t>(w);
    ++w;
  }
  tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(w), tweens_.end());
}

// ---------------------------------------------------------------- creators

TweenHandle detail::StartTween(TweenParams params) {
  World* w = World::Current();
  if (!w) {
    Log::Error("tween started with no world");
    return {};
  }
  return w->System<TweenManager>().Start(std::move(params));
}

namespace {

template <class T>
TweenHandle Generic(Ref<Entity> target, std::function<T()> get, std::function<void(T)> set, T to,
                    float duration, int dims) {
  // Tested before wrapping, because the lambdas below are never empty and would hide a missing
  // accessor from the check in Start.
  if (!get || !set) {
    Log::Error("tween started without a getter and a setter");
    return {};
  }
  return detail::StartTween({target, dims, detail::Pack(to), duration,
                             [get = std::move(get)] { return detail::Pack(get()); },
                             [set = std::move(set)](const TweenValue& v) {
                               if constexpr (std::is_same_v<T, float>) set(v.v[0]);
                               else if constexpr (std::is_same_v<T, Vec3>) set(detail::ToVec3(v));
                               else set(detail::ToColor(v));
                             }});
}

// The accessors are template arguments so each lambda captures only a Ref
// and fits std::function's inline storage: starting a tween allocates
// nothing beyond the list's own growth.
template <TweenValue (*Get)(const Object&), void (*Set)(Object&, const TweenValue&)>
detail::TweenParams ObjectParams(Object& object, int dims, TweenValue end, float duration) {
  // The Ref is resolved at every call, so if a callback destroys the object before the next set,
  // the setter does nothing.
  Ref<Object> ref(object);
  return {ref, dims, end, duration,
          [ref] {
            const Object* o = ref.Get();
            return o ? Get(*o) : TweenValue{};
          },
          [ref](const TweenValue& v) {
            if (Object* o = ref.Get()) Set(*o, v);
          }};
}

TweenValue GetPosition(const Object& o) { return detail::Pack(o.position()); }
TweenValue GetPositionX(const Object& o) { return detail::Pack(o.position().x); }
TweenValue GetPositionY(const Object& o) { return detail::Pack(o.position().y); }
TweenValue GetLocal(const Object& o) { return detail::Pack(o.localPosition()); }
TweenValue GetLocalX(const Object& o) { return detail::Pack(o.localPosition().x); }
TweenValue GetLocalY(const Object& o) { return detail::Pack(o.localPosition().y); }
TweenValue GetScale(const Object& o) { return detail::Pack(o.localScale()); }
TweenValue GetRotation(const Object& o) { return detail::Pack(o.rotation()); }

void SetPosition(Object& o, const TweenValue& v) { o.SetPosition(detail::ToVec3(v)); }
// Reads the whole position at each step and replaces one axis, so y and z stay free for other
// tweens or game code, and an X and a Y tween can run together.
void SetPositionX(Object& o, const TweenValue& v) {
  Vec3 p = o.position();
  p.x = v.v[0];
  o.SetPosition(p);
}
void SetPositionY(Object& o, const TweenValue& v) {
  Vec3 p = o.position();
  p.y = v.v[0];
  o.SetPosition(p);
}
void SetLocal(Object& o, const TweenValue& v) { o.SetLocalPosition(detail::ToVec3(v)); }
void SetLocalX(Object& o, const TweenValue& v) {
  Vec3 p = o.localPosition();
  p.x = v.v[0];
  o.SetLocalPosition(p);
}
void SetLocalY(Object& o, const TweenValue& v) {
  Vec3 p = o.localPosition();
  p.y = v.v[0];
  o.SetLocalPosition(p);
}
void SetScale(Object& o, const TweenValue& v) { o.SetLocalScale(detail::ToVec3(v)); }
void SetRotation(Object& o, const TweenValue& v) { o.SetRotation(v.v[0]); }

}  // namespace

TweenHandle TweenTo(Ref<Entity> target, std::function<float()> get, std::function<void(float)> set,
                    float to, float duration) {
  return Generic(target, std::move(get), std::move(set), to, duration, 1);
}
TweenHandle TweenTo(Ref<Entity> target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                    Vec3 to, float duration) {
  return Generic(target, std::move(get), std::move(set), to, duration, 3);
}
TweenHandle TweenTo(Ref<Entity> target, std::function<Color()> get, std::function<void(Color)> set,
                    Color to, float duration) {
  return Generic(target, std::move(get), std::move(set), to, duration, 4);
}

TweenHandle TweenMove(Object& o, Vec3 to, float d) {
  return detail::StartTween(ObjectParams<GetPosition, SetPosition>(o, 3, detail::Pack(to), d));
}
TweenHandle TweenMoveX(Object& o, float to, float d) {
  return detail::StartTween(ObjectParams<GetPositionX, SetPositionX>(o, 1, detail::Pack(to), d));
}
TweenHandle TweenMoveY(Object& o, float to, float d) {
  return detail::StartTween(ObjectParams<GetPositionY, SetPositionY>(o, 1, detail::Pack(to), d));
}
TweenHandle TweenLocalMove(Object& o, Vec3 to, float d) {
  return detail::StartTween(ObjectParams<GetLocal, SetLocal>(o, 3, detail::Pack(to), d));
}
TweenHandle TweenLocalMoveX(Object& o, float to, float d) {
  return detail::StartTween(ObjectParams<GetLocalX, SetLocalX>(o, 1, detail::Pack(to), d));
}
TweenHandle TweenLocalMoveY(Object& o, float to, float d) {
  return detail::StartTween(ObjectParams<GetLocalY, SetLocalY>(o, 1, detail::Pack(to), d));
}
TweenHandle TweenScale(Object& o, Vec3 to, float d) {
  return detail::StartTween(ObjectParams<GetScale, SetScale>(o, 3, detail::Pack(to), d));
}
TweenHandle TweenScale(Object& o, float to, float d) { return TweenScale(o, Vec3{to, to, to}, d); }
// The angle is blended as a plain number, with no search for the shorter way: from 350 to 10 it
// turns back through 340 degrees.
TweenHandle TweenRotateZ(Object& o, float toDegrees, float d) {
  return detail::StartTween(ObjectParams<GetRotation, SetRotation>(o, 1, detail::Pack(toDegrees), d));
}

// The punch offset travels in the parameters' end field, and the punch flag tells Begin and
// ValueAt to read it that way.
TweenHandle TweenPunchScale(Object& o, Vec3 punch, float d, int vibrato, float elasticity) {
  auto params = ObjectParams<GetScale, SetScale>(o, 3, detail::Pack(punch), d);
  params.punch = true;
  params.vibrato = vibrato;
  params.elasticity = elasticity;
  return detail::StartTween(std::move(params));
}
TweenHandle TweenPunchPosition(Object& o, Vec3 punch, float d, int vibrato, float elasticity) {
  auto params = ObjectParams<GetLocal, SetLocal>(o, 3, detail::Pack(punch), d);
  params.punch = true;
  params.vibrato = vibrato;
  params.elasticity = elasticity;
  return detail::StartTween(std::move(params));
}

int KillTweensOf(Object& object, bool complete) {
  TweenManager* m = object.world().FindSystem<TweenManager>();
  // True also matches tweens by owner, which takes in those on the object's components. The
  // component version below passes false and leaves the object's own tweens running.
  return m ? m->KillTweensOf(object, complete, true) : 0;
}

int KillTweensOf(Component& component, bool complete) {
  TweenManager* m = component.world().FindSystem<TweenManager>();
  return m ? m->KillTweensOf(component, complete, false) : 0;
}

}  // namespace kudak

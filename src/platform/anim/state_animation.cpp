/*
 * Plays keyframed states on an object: a clock runs through the current state, and the values
 * sampled at that time go to the object's transform and colours. Awake and Play choose a state and
 * pass it to Enter, which restarts the clock and stamps the frame. Advance then takes a
 * transition, moves the clock, or follows a finished state to its successor, and ends by applying
 * a pose. The stamp is what holds a new state at time 0 during its first frame.
 */
#include "platform/anim/state_animation.h"

#include <cmath>

#include "platform/anim/detail/animation_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

// The value of one keyed property at time t: linear between the keys that
// name it, held before the first and after the last. False when no key
// names it.
template <class V>
bool Sample(const std::vector<StateKeyframe>& keys, std::optional<V> StateKeyframe::*member, double t, V& out) {
  // Keys need not be sorted, since the nearest one on each side is searched for. Two keys at one
  // time make a jump: with A then B both at 1, times just below 1 blend towards A, and from 1 on B
  // counts.
  const StateKeyframe* before = nullptr;
  const StateKeyframe* after = nullptr;
  for (const StateKeyframe& k : keys) {
    if (!(k.*member)) continue;
    if (k.time <= t && (!before || k.time >= before->time)) before = &k;
    if (k.time >= t && (!after || k.time < after->time)) after = &k;
  }
  if (!before && !after) return false;
  if (!before) before = after;
  if (!after) after = before;
  float span = after->time - before->time;
  // Keys at 1 and 3 give u = 0.25 at t = 1.5. Past either end both pointers name one key, so the
  // span is 0 and the test avoids dividing by it.
  float u = span > 0 ? static_cast<float>((t - before->time) / span) : 0;
  out = Lerp(*(before->*member), *(after->*member), Clamp01(u));
  return true;
}

}  // namespace

std::string StateAnimation::Describe() const { return "StateAnimation on '" + object().Path() + "'"; }

const AnimState* StateAnimation::Find(std::string_view name) const {
  for (const AnimState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void StateAnimation::Awake() {
  // Configuration mistakes are reported once, here; at run time a broken
  // link is simply not followed.
  for (size_t i = 0; i < states.size(); ++i) {
    const AnimState& s = states[i];
    if (Find(s.name) != &s) Log::Warning(Describe() + ": second state named '" + s.name + "'");
    // Written as a negation so that NaN is caught too; Advance and HasFinished both read such a
    // duration as 0.
    if (!(s.duration >= 0)) Log::Warning(Describe() + ": state '" + s.name + "' has a negative duration; 0 used");
    if (!s.next.empty() && !Find(s.next)) Log::Warning(Describe() + ": state '" + s.name + "' is followed by unknown '" + s.next + "'");
    for (auto& t : s.transitions)
      if (!Find(t.to)) Log::Warning(Describe() + ": state '" + s.name + "' has a transition to unknown '" + t.to + "'");
  }
  if (states.empty()) return;
  const AnimState* start = defaultState.empty() ? &states.front() : Find(defaultState);
  if (!start) {
    Log::Warning(Describe() + ": no default state '" + defaultState + "'; '" + states.front().name + "' used");
    start = &states.front();
  }
  Enter(*start);
}

void StateAnimation::OnEnable() { world().System<detail::AnimationSystem>().Add(*this); }

void StateAnimation::OnDisable() {
  if (auto* s = world().FindSystem<detail::AnimationSystem>()) s->Remove(*this);
}

void StateAnimation::Play(std::string_view stateName) {
  const AnimState* s = Find(stateName);
  if (!s) {
    Log::Warning(Describe() + ": no state '" + std::string(stateName) + "'");
    return;
  }
  Enter(*s);
}

void StateAnimation::Enter(const AnimState& state) {
  current_ = state.name;
  time_ = 0;
  enteredFrame_ = world().frameCount();
}

void StateAnimation::SetBool(std::string_view flag, bool value) {
  for (StateFlag& f : flags)
    if (f.name == flag) {
      f.value = value;
      return;
    }
  bool used = false;
  for (const AnimState& s : states)
    for (const StateTransition& t : s.transitions) used |= t.flag == flag;
  // The flag is stored below, so the warning comes once per name.
  if (!used) Log::Warning(Describe() + ": no transition uses the flag '" + std::string(flag) + "'");
  flags.push_back({std::string(flag), value});
}

bool StateAnimation::GetBool(std::string_view flag) const {
  for (const StateFlag& f : flags)
    if (f.name == flag) return f.value;
  return false;
}

bool StateAnimation::HasFinished() const {
  const AnimState* s = Find(current_);
  return s && !s->loop && time_ >= std::max(0.0f, s->duration);
}

void StateAnimation::Advance(double seconds) {
  const AnimState* s = Find(current_);
  if (!s) return;
  if (enteredFrame_ != world().frameCount()) {
    const AnimState* to = nullptr;
    // The first match in list order wins. An unknown target leaves `to` null and the search goes
    // on.
    for (const StateTransition& t : s->transitions)
      if (GetBool(t.flag) == t.value && (to = Find(t.to))) break;
    if (to) {
      Enter(*to);
      s = to;
    } else {
      const double d = s->duration > 0 ? s->duration : 0;
      time_ += seconds > 0 ? seconds : 0;
      if (s->loop) {
        // The excess carries over: with a duration of 1, 0.9 + 0.25 wraps to 0.15. A loop without
        // length stays at 0.
        time_ = d > 0 ? std::fmod(time_, d) : 0;
      } else if (time_ >= d) {
        // Time past the end is dropped, not handed to the next state, which starts at 0.
        time_ = d;
        if (const AnimState* next = s->next.empty() ? nullptr : Find(s->next)) {
          ApplyPose(*s);  // its last pose first: the next state may key other properties
          Enter(*next);
          s = next;
        }
      }
    }
  }
  ApplyPose(*s);
}

void StateAnimation::ApplyPose(const AnimState& state) {
  Object& o = object();
  Vec3 v;
  float f;
  if (Sample(state.keyframes, &StateKeyframe::position, time_, v)) o.SetLocalPosition(v);
  if (Sample(state.keyframes, &StateKeyframe::scale, time_, v)) o.SetLocalScale(v);
  if (Sample(state.keyframes, &StateKeyframe::rotation, time_, f)) o.SetLocalRotation(f);
  if (Sample(state.keyframes, &StateKeyframe::alpha, time_, f)) {
    // Kept across states, so CurrentAlpha reports the last keyed value while a state keys no
    // alpha.
    alpha_ = f;
    if (auto* sprite = o.GetComponent<SpriteRenderer>()) sprite->color.a = f;
    if (auto* skeletal = o.GetComponent<SkeletalAnimation>()) skeletal->color.a = f;
  }
}

}  // namespace kudak

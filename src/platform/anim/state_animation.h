// State animation: a small keyframe player for the classic world. A
// StateAnimation has named states, each with a duration, a loop flag,
// keyframes of the object's local position, scale, rotation and alpha, and
// transitions taken when a bool flag has a given value ("anim" = true ->
// the entrance state). A one-shot state may name the state that follows it.
// The on/off switch is the component's own enabled flag: switched off, it
// stops and leaves the object where it is.
//
// Everything is scene configuration (the states are records in the scene
// file); the run-time part is the current state, its time and the flags.
// The object's transform is written only for properties the current
// state's keyframes name; alpha goes to the object's SpriteRenderer and
// SkeletalAnimation colours, when it has them.
//
// Time moves with the animation system (detail/animation_system.h) in the
// world's AfterUpdate phase, like skeletal animations. A state entered
// during a frame (Play, a transition, a following state) shows its first
// keyframe in that frame and starts counting at the next. Transitions are
// looked at once a frame, before time moves; at most one state change
// happens per frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kudak {

struct StateKeyframe {
  float time = 0;  // seconds into the state
  std::optional<Vec3> position;   // local position
  std::optional<Vec3> scale;      // local scale
  std::optional<float> rotation;  // local Z rotation, degrees
  std::optional<float> alpha;

  void Fields(FieldVisitor& v) {
    v("time", time);
    v("position", position);
    v("scale", scale);
    v("rotation", rotation);
    v("alpha", alpha);
  }
};

struct StateTransition {
  std::string flag;
  bool value = true;
  std::string to;  // the state to enter

  void Fields(FieldVisitor& v) {
    v("flag", flag);
    v("value", value);
    v("to", to);
  }
};

struct AnimState {
  std::string name;
  float duration = 1;  // seconds; 0: a still pose
  bool loop = false;
  std::string next;    // a one-shot's follower once it ends; empty: hold the last pose
  std::vector<StateKeyframe> keyframes;
  std::vector<StateTransition> transitions;

  void Fields(FieldVisitor& v) {
    v("name", name);
    v("duration", duration);
    v("loop", loop);
    v("next", next);
    v("keyframes", keyframes);
    v("transitions", transitions);
  }
};

struct StateFlag {
  std::string name;
  bool value = false;

  void Fields(FieldVisitor& v) {
    v("name", name);
    v("value", value);
  }
};

class StateAnimation : public Component {
  KUDAK_COMPONENT(StateAnimation)

  // --- scene configuration
  std::vector<AnimState> states;
  std::string defaultState;     // entered on Awake; empty: the first state
  std::vector<StateFlag> flags;  // initial values; SetBool changes them
  float speed = 1;               // negative reads as 0

  void Fields(FieldVisitor& v) override {
    v("states", states);
    v("defaultState", defaultState);
    v("flags", flags);
    v("speed", speed);
  }
  void Methods(MethodVisitor& m) override {
    m("Play", [this](const std::string& state) { Play(state); });
  }

  // Enters the state from its start (also when it is the current one). An
  // unknown name is a warning and changes nothing.
  void Play(std::string_view stateName);
  // A flag no transition names is stored all the same, with a warning.
  void SetBool(std::string_view flag, bool value);
  bool GetBool(std::string_view flag) const;  // an unset flag reads false

  const std::string& CurrentStateName() const { return current_; }
  double StateTime() const { return time_; }
  bool HasFinished() const;  // a one-shot state held at its end
  float CurrentAlpha() const { return alpha_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Moves the current state on by `seconds` (already scaled); the animation
  // system calls it once a frame.
  void Advance(double seconds);

 private:
  const AnimState* Find(std::string_view name) const;
  void Enter(const AnimState& state);
  void ApplyPose(const AnimState& state);
  std::string Describe() const;

  std::string current_;
  double time_ = 0;
  int64_t enteredFrame_ = -1;
  float alpha_ = 1;
};

}  // namespace kudak

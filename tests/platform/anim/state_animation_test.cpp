/*
 * Drives a StateAnimation component through frames of 1/60 second and checks what it writes to its
 * object and to the pictures beside it. The fixture owns a world and one object, and Make attaches
 * a component to it. Cases then change flags or call Play, step the world and read position,
 * rotation, scale or alpha. Flags are looked at during a frame, while Play switches the state at
 * once, so the number of steps between an action and its check matters. The last case builds the
 * same component from scene text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/asset_library.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/render/sprite_renderer.h"
#include "platform/anim/state_animation.h"
#include "platform/core/world.h"
#include "support/test_world.h"

namespace kudak {
namespace {

// An empty position or alpha leaves that property unkeyed, which is not the same as keying zero:
// an unkeyed property takes nothing from this key. Rotation and scale have no parameter here and
// are set by hand where needed.
StateKeyframe Key(float time, std::optional<Vec3> position, std::optional<float> alpha = {}) {
  StateKeyframe k;
  k.time = time;
  k.position = position;
  k.alpha = alpha;
  return k;
}

// An entrance that waits in "idle" until the flag "anim" is set, floats up
// over a second and holds; "spin" loops, "pop" hands back to "idle".
std::vector<AnimState> EntranceStates() {
  // The initialisers are positional: name, length in seconds, looping, next state, keys,
  // transitions. A transition reads as flag, wanted value, target state.
  AnimState idle{"idle", 1, true, "", {Key(0, Vec3{0, 0, 0})}, {{"anim", true, "float"}}};
  AnimState floating{"float", 1, false, "", {Key(0, Vec3{0, 0, 0}, 0.0f), Key(1, Vec3{0, 2, 0}, 1.0f)},
                     {{"anim", false, "idle"}}};
  // A full turn in 2 seconds is 180 degrees a second, or 3 degrees a frame, the figure the
  // rotation checks build on.
  StateKeyframe turn0, turn1;
  turn0.rotation = 0;
  turn1.time = 2;
  turn1.rotation = 360;
  AnimState spin{"spin", 2, true, "", {turn0, turn1}, {}};
  StateKeyframe small, big;
  small.scale = Vec3{0.5f, 0.5f, 1};
  big.time = 0.5f;
  big.scale = Vec3{1, 1, 1};
  AnimState pop{"pop", 0.5f, false, "idle", {small, big}, {}};
  return {idle, floating, spin, pop};
}

class StateAnimationTest : public ::testing::Test {
 protected:
  StateAnimationTest() { Log::SetConsoleLevel(LogLevel::Error); }

  // The fields are filled before the component is attached, because attaching already picks the
  // starting state and reports broken links. The object owns the component, so the returned
  // reference lasts as long as it stays attached. A second call would add another component to the
  // same object.
  StateAnimation& Make(std::vector<AnimState> states = EntranceStates(), std::string defaultState = "") {
    auto c = std::make_unique<StateAnimation>();
    c->states = std::move(states);
    c->defaultState = std::move(defaultState);
    return static_cast<StateAnimation&>(obj.AttachComponent(std::move(c)));
  }
  float Y() const { return obj.localPosition().y; }

  World world;
  // Must stay below world, since members are initialised in order of declaration and this one
  // calls into it.
  Object& obj = world.CreateObject("FloatingNumber");
};

TEST_F(StateAnimationTest, StartsInTheFirstStateOrTheDefault) {
  EXPECT_EQ(Make().CurrentStateName(), "idle");
  Object& other = world.CreateObject("Other");
  auto c = std::make_unique<StateAnimation>();
  c->states = EntranceStates();
  c->defaultState = "spin";
  EXPECT_EQ(static_cast<StateAnimation&>(other.AttachComponent(std::move(c))).CurrentStateName(), "spin");
}

TEST_F(StateAnimationTest, FlagSwitchesToItsStateAndBack) {
  auto& anim = Make();
  // Moved off zero so that reading 0 after the switch proves the key was written.
  obj.SetLocalPosition({0, 5, 0});
  anim.SetBool("anim", true);
  EXPECT_TRUE(anim.GetBool("anim"));
  EXPECT_EQ(anim.CurrentStateName(), "idle");  // looked at in the frame's animation pass
  world.Step();
  EXPECT_EQ(anim.CurrentStateName(), "float");
  EXPECT_FLOAT_EQ(Y(), 0);  // its first key, shown in the frame it was entered
  // The entering frame spent no time in the state, so 30 frames later it is exactly half way:
  // height 1 of 2, alpha 0.5.
  world.Advance(0.5);
  EXPECT_NEAR(Y(), 1.0f, 1e-4);
  EXPECT_NEAR(anim.CurrentAlpha(), 0.5f, 1e-4);
  world.Advance(2.0);
  EXPECT_FLOAT_EQ(Y(), 2);  // held at its end
  EXPECT_TRUE(anim.HasFinished());
  EXPECT_EQ(anim.CurrentStateName(), "float");
  anim.SetBool("anim", false);
  world.Step();
  EXPECT_EQ(anim.CurrentStateName(), "idle");
  EXPECT_FLOAT_EQ(Y(), 0);
}

TEST_F(StateAnimationTest, PlayEntersANamedStateFromItsStart) {
  auto& anim = Make();
  anim.Play("spin");
  EXPECT_EQ(anim.CurrentStateName(), "spin");
  world.Advance(0.5);  // chosen between frames: the next frame counts
  EXPECT_NEAR(obj.localRotation(), 90, 1e-3);
  // 2.5 seconds in a 2 second loop leaves 0.5, hence 90 degrees again. A looping state does not
  // count as finished.
  world.Advance(2.0);  // wrapped once
  EXPECT_NEAR(obj.localRotation(), 90, 1e-3);
  EXPECT_FALSE(anim.HasFinished());
  // Playing the state that is already running restarts it, so the next frame shows one frame's
  // turn.
  anim.Play("spin");
  EXPECT_EQ(anim.StateTime(), 0);
  world.Step();
  EXPECT_NEAR(obj.localRotation(), 3, 1e-3);
}

struct PlayOnUpdate : Component {
  KUDAK_COMPONENT(PlayOnUpdate)
  std::string state;
  // Runs before the animation pass of the same frame. Clearing the name makes each request play
  // once; without that the state would restart on every frame. The object must already carry a
  // StateAnimation.
  void Update() override {
    if (state.empty()) return;
    object().GetComponent<StateAnimation>()->Play(state);
    state.clear();
  }
};

TEST_F(StateAnimationTest, StatePlayedDuringAFrameShowsItsFirstKeyThatFrame) {
  auto& anim = Make();
  auto& player = obj.AddComponent<PlayOnUpdate>();
  world.Step();
  // With the flag unset, the transition out of "float" would lead straight back to "idle".
  anim.SetBool("anim", true);
  player.state = "float";
  world.Step();
  // Zero here, against 1/60 for a state played between frames: the frame in which Update chose it
  // adds no time.
  EXPECT_EQ(anim.StateTime(), 0);
  EXPECT_FLOAT_EQ(Y(), 0);
  world.Advance(0.5);
  EXPECT_NEAR(Y(), 1, 1e-4);
}

TEST_F(StateAnimationTest, UnknownStateIsLoggedAndChangesNothing) {
  auto& anim = Make();
  anim.Play("spin");
  world.Advance(0.5);
  LogCapture log;
  anim.Play("j1tok2");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("'j1tok2'"));
  EXPECT_TRUE(log.Contains("FloatingNumber"));
  EXPECT_EQ(anim.CurrentStateName(), "spin");
  // The time kept running from the earlier 0.5 seconds, so the failed call did not restart "spin"
  // either.
  EXPECT_GT(anim.StateTime(), 0.4);
}

TEST_F(StateAnimationTest, SwitchedOffItStopsWhereItIs) {
  auto& anim = Make();
  anim.SetBool("anim", true);  // else "float" goes back to "idle"
  anim.Play("float");
  world.Advance(0.5);
  float y = Y();
  EXPECT_NEAR(y, 1, 1e-4);
  anim.SetEnabled(false);
  world.Advance(1.0);
  EXPECT_FLOAT_EQ(Y(), y);
  anim.Play("spin");  // chosen while off, shown once on again
  world.Advance(0.5);
  EXPECT_FLOAT_EQ(obj.localRotation(), 0);
  anim.SetEnabled(true);
  world.Step();
  EXPECT_EQ(anim.CurrentStateName(), "spin");
  // One frame's worth: the half second spent switched off after Play is not made up.
  EXPECT_NEAR(anim.StateTime(), 1.0 / 60, 1e-6);
}

TEST_F(StateAnimationTest, OneShotHandsOverToItsNextState) {
  auto& anim = Make();
  anim.Play("pop");
  world.Advance(0.25);
  // A quarter second is half of the state's length, and half way from 0.5 to 1 is 0.75.
  EXPECT_NEAR(obj.localScale().x, 0.75f, 1e-4);
  world.Advance(0.25);
  EXPECT_EQ(anim.CurrentStateName(), "idle");
  EXPECT_FLOAT_EQ(obj.localScale().x, 1);  // pop's last key: idle keys no scale
}

struct SampleCase {
  double time;
  float y;
  float alpha;
};

TEST_F(StateAnimationTest, KeysInterpolateAndHoldPerProperty) {
  // Position keyed at 0.5 and 1.5, alpha only at 1.0: each property is
  // sampled from the keys that name it.
  AnimState s{"move", 2, false, "", {Key(1.5f, Vec3{0, 3, 0}), Key(0.5f, Vec3{0, 1, 0}), Key(1.0f, {}, 0.25f)}, {}};
  auto& anim = Make({s});
  // Before the first key and after the last the nearest value holds. Between them, 1.25 is three
  // quarters of the way from 0.5 to 1.5, so height is 1 + 0.75 * 2 = 2.5. Alpha has one key and is
  // 0.25 throughout.
  const SampleCase cases[] = {{0.25, 1, 0.25f}, {0.5, 1, 0.25f}, {1.0, 2, 0.25f}, {1.25, 2.5f, 0.25f}, {2.0, 3, 0.25f}};
  world.Step();  // entered in frame 0, so frame 1 adds the first step
  double done = 1.0 / 60;
  for (const auto& c : cases) {
    // Each step covers the gap from the previous sample, so the cases must be in rising time
    // order.
    world.Advance(c.time - done);
    done = c.time;
    EXPECT_NEAR(anim.StateTime(), c.time, 1e-4) << c.time;
    EXPECT_NEAR(Y(), c.y, 1e-3) << c.time;
    EXPECT_NEAR(anim.CurrentAlpha(), c.alpha, 1e-6) << c.time;
  }
}

TEST_F(StateAnimationTest, AlphaTintsTheObjectsPictures) {
  auto& sprite = obj.AddComponent<SpriteRenderer>();
  auto& skeletal = obj.AddComponent<SkeletalAnimation>();
  auto& anim = Make();
  anim.SetBool("anim", true);
  world.Step();  // enters "float"
  world.Advance(0.5);
  EXPECT_NEAR(sprite.color.a, 0.5f, 1e-4);
  EXPECT_NEAR(skeletal.color.a, 0.5f, 1e-4);
  // At 1.5 seconds the one second state is over and both pictures keep the last alpha.
  world.Advance(1.0);
  EXPECT_FLOAT_EQ(sprite.color.a, 1);
  EXPECT_FLOAT_EQ(skeletal.color.a, 1);
}

TEST_F(StateAnimationTest, FlagsNoTransitionUsesAreStoredWithAWarning) {
  auto& anim = Make();
  EXPECT_FALSE(anim.GetBool("anim"));  // unset reads false
  LogCapture log;
  anim.SetBool("anim", true);
  EXPECT_TRUE(log.Lines().empty());
  anim.SetBool("amin", true);
  EXPECT_TRUE(log.Contains("'amin'"));
  EXPECT_TRUE(anim.GetBool("amin"));
}

TEST_F(StateAnimationTest, BrokenLinksAreReportedOnceWhenItWakes) {
  AnimState a{"a", 1, false, "b", {}, {{"anim", true, "c"}}};
  // Capturing has to start before Make, as the links are checked while the component is being
  // attached.
  LogCapture log;
  auto& anim = Make({a}, "z");
  EXPECT_TRUE(log.Contains("'b'"));
  EXPECT_TRUE(log.Contains("'c'"));
  EXPECT_TRUE(log.Contains("'z'"));
  EXPECT_EQ(anim.CurrentStateName(), "a");
  anim.SetBool("anim", true);
  // Long enough for the 1 second state to run out, so both the next state "b" and the flag's
  // target "c" had their chance.
  world.Advance(2.0);  // neither link is followed
  EXPECT_EQ(anim.CurrentStateName(), "a");
}

TEST_F(StateAnimationTest, NoStatesDoesNothing) {
  auto& anim = Make({});
  world.Advance(1.0);
  EXPECT_EQ(anim.CurrentStateName(), "");
  EXPECT_EQ(obj.localPosition(), Vec3{});
}

TEST(StateAnimationScene, LoadsFromASceneFile) {
  // This case does not use the fixture, so it sets the console level itself.
  Log::SetConsoleLevel(LogLevel::Error);
  test::TestWorld world;
  std::string error;
  auto doc = ParseScene(R"({"objects": [{"name": "Box", "components": [{"type": "StateAnimation",
      "defaultState": "hidden", "flags": [{"name": "anim", "value": false}],
      "states": [
        {"name": "hidden", "duration": 0, "keyframes": [{"time": 0, "scale": [0, 0, 1]}],
         "transitions": [{"flag": "anim", "value": true, "to": "open"}]},
        {"name": "open", "duration": 0.5, "keyframes": [{"time": 0, "scale": [0, 0, 1]}, {"time": 0.5, "scale": [1, 1, 1]}]}
      ]}]}]})",
                        "box.scene", &error);
  // Stops the case here on a parse failure, since the document is dereferenced below.
  ASSERT_TRUE(doc) << error;
  world.BeginBatch();
  ASSERT_TRUE(InstantiateScene(world, *doc, world.System<AssetLibrary>().builtin(), &error)) << error;
  world.EndBatch();
  Object* box = world.Find("Box");
  ASSERT_NE(box, nullptr);
  auto* anim = box->GetComponent<StateAnimation>();
  ASSERT_NE(anim, nullptr);
  world.Step();
  EXPECT_EQ(box->localScale().x, 0);
  anim->SetBool("anim", true);
  // 36 frames: the first enters "open" and the other 35 give 0.58 seconds, past its 0.5, so the
  // scale holds at 1.
  world.Advance(0.6);
  EXPECT_EQ(anim->CurrentStateName(), "open");
  EXPECT_FLOAT_EQ(box->localScale().x, 1);
}

}  // namespace
}  // namespace kudak

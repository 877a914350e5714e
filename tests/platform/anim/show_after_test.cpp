/*
 * Drives ShowAfter frame by frame to check that it sets its target's active state once, after the
 * delay, and tolerates a destroyed target.
 */
#include "platform/anim/show_after.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace kudak {
namespace {

struct ShowAfterCase {
  bool startActive, setTo;
};

class ShowAfterTest : public ::testing::TestWithParam<ShowAfterCase> {};

TEST_P(ShowAfterTest, ActsOnceTheDelayHasPassedAndNotBefore) {
  World w;
  Object& stage = w.CreateObject("Stage");
  Object& button = w.CreateObject("Button");
  button.SetActive(GetParam().startActive);
  auto& s = stage.AddComponent<ShowAfter>();
  s.delay = 1;
  s.target = button;
  s.active = GetParam().setTo;
  // Frame 59 is at about 0.983 s, still short of the delay, so the target must be unchanged in all
  // 59 frames.
  for (int frame = 1; frame < 60; ++frame) {
    w.Step();
    ASSERT_EQ(button.activeSelf(), GetParam().startActive) << "frame " << frame;
  }
  w.Step();  // one second of 1/60 s frames
  EXPECT_EQ(button.activeSelf(), GetParam().setTo);
  // Undoes the change so that a second action would be visible.
  button.SetActive(GetParam().startActive);
  w.Advance(2);
  EXPECT_EQ(button.activeSelf(), GetParam().startActive) << "it acts once";
}

INSTANTIATE_TEST_SUITE_P(Targets, ShowAfterTest,
                         ::testing::Values(ShowAfterCase{false, true}, ShowAfterCase{true, false}),
                         [](const auto& p) { return std::string(p.param.setTo ? "ShowsAHiddenOne" : "HidesAShownOne"); });

TEST(ShowAfter, AGoneTargetIsNothingToDo) {
  World w;
  Object& stage = w.CreateObject("Stage");
  Object& button = w.CreateObject("Button");
  auto& s = stage.AddComponent<ShowAfter>();
  s.target = button;
  w.Destroy(button);
  w.Advance(2);
  // The component's reference to a destroyed object must read as empty rather than dangle.
  EXPECT_FALSE(s.target);
}

}  // namespace
}  // namespace kudak

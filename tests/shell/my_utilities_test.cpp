/*
 * Checks the kit's static helpers that shuffle a list, pick members from it, drop a depth value
 * and turn screen points into world points. The tests that depend on chance build a World and
 * reseed its generator before the call, because the helpers take no generator and MixMe's order
 * follows that seed. The last test drives a camera through one world step, so that its viewport is
 * fitted before points are converted there and back.
 */
#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "kit/my_utilities.h"
#include "kit/screen_helpers.h"

namespace kudak {
namespace {

TEST(MixMe, EmptyAndSingleLists) {
  World world;
  EXPECT_TRUE(MyUtilities::MixMe(std::vector<int>{}, 100).empty());
  EXPECT_EQ(MyUtilities::MixMe(std::vector<int>{7}, 100), std::vector<int>{7});
}

TEST(MixMe, TwoElementsKeepTheirOrderAboutThreeTimesInFour) {
  World world;
  const std::vector<int> in{1, 2};
  int kept = 0;
  const int runs = 4000;
  for (int i = 0; i < runs; ++i) {
    // A seed of its own for each run makes the 4000 orders repeatable, so the share does not vary
    // between test runs. The tolerance lets kept lie between about 2880 and 3120.
    world.random().Seed(static_cast<uint64_t>(i));
    auto out = MyUtilities::MixMe(in, 8000);
    ASSERT_EQ(out.size(), 2u);
    kept += out[0] == 1;
  }
  EXPECT_NEAR(static_cast<double>(kept) / runs, 0.75, 0.03);
  EXPECT_EQ(in, (std::vector<int>{1, 2}));  // the input is not changed
}

TEST(MixMe, TheSameSeedGivesTheSameOrder) {
  World world;
  std::vector<int> in(20);
  std::iota(in.begin(), in.end(), 0);
  world.random().Seed(42);
  auto a = MyUtilities::MixMe(in, 100);
  world.random().Seed(42);
  auto b = MyUtilities::MixMe(in, 100);
  EXPECT_EQ(a, b);
  auto sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, in);  // a permutation
}

TEST(GetDifferentMembers, KeepsListOrderForEveryCount) {
  World world;
  const std::vector<int> list{10, 20, 30, 40, 50};
  // Counts outside the list are clamped: 9 gives all 5 members and -1 gives none.
  struct Case {
    int count;
    size_t expected;
  } cases[] = {{0, 0}, {1, 1}, {3, 3}, {5, 5}, {9, 5}, {-1, 0}};
  for (auto c : cases) {
    for (uint64_t seed = 0; seed < 50; ++seed) {
      world.random().Seed(seed);
      auto out = MyUtilities::GetDifferentMembers(list, c.count);
      ASSERT_EQ(out.size(), c.expected) << c.count;
      // This check and the next rely on the list being ascending without repeats: sorted output
      // then means list order, and equal members would have to be neighbours.
      EXPECT_TRUE(std::is_sorted(out.begin(), out.end())) << c.count;  // list order kept
      EXPECT_EQ(std::adjacent_find(out.begin(), out.end()), out.end());  // distinct
    }
  }
  EXPECT_EQ(MyUtilities::GetDifferentMembers(list, 5), list);
}

TEST(MyUtilities, ConvertToVector2DropsDepth) {
  EXPECT_EQ(MyUtilities::ConvertToVector2({1, 2, 3}), Vec2(1, 2));
}

// A 4:3 screen with the 16:9 letterbox: the picture is 1024 x 576 pixels
// from y = 96, 576 / 10.8 pixels per world unit, centred on the camera.
TEST(MyUtilities, GetWorldPositionFollowsALetterboxedViewport) {
  World world;
  world.System<Screen>().SetSize(1024, 768);
  Object& c = world.CreateObject("Camera");
  c.tag = "MainCamera";
  c.SetLocalPosition({1, -2, -10});
  auto& cam = c.AddComponent<Camera>();
  c.AddComponent<DifferentAspectRatio>();
  // The viewport is fitted during the step: 96 / 768 = 0.125 and 576 / 768 = 0.75.
  world.Step();
  ASSERT_EQ(cam.viewport, (Rect{0, 0.125f, 1, 0.75f}));
  const float ppu = 576 / 10.8f;
  // The last case worked out: ppu is 53.33, 100 - 512 = -412 pixels is -7.725 units, so x is
  // -6.725; 200 - 384 = -184 pixels is -3.45 units, so y is -5.45.
  struct Case {
    Vec2 screen, world;
  } cases[] = {{{512, 384}, {1, -2}},                  // the centre
               {{512, 672}, {1, -2 + 5.4f}},           // the picture's top edge
               {{512, 96}, {1, -2 - 5.4f}},            // its bottom edge
               {{1024, 384}, {1 + 512 / ppu, -2}},     // the right edge
               {{100, 200}, {1 - 412 / ppu, -2 - 184 / ppu}}};
  for (const Case& k : cases) {
    Vec2 w = MyUtilities::GetWorldPosition(k.screen);
    EXPECT_NEAR(w.x, k.world.x, 1e-3) << k.screen.x << "," << k.screen.y;
    EXPECT_NEAR(w.y, k.world.y, 1e-3) << k.screen.x << "," << k.screen.y;
    Vec2 back = cam.WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, k.screen.x, 1e-2);
    EXPECT_NEAR(back.y, k.screen.y, 1e-2);
  }
}

}  // namespace
}  // namespace kudak

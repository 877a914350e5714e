/*
 * Checks the packer that hands out places on a square page: Insert gives the corner of a free box,
 * or nothing when the size does not fit, and Clear makes the whole page free again. The boxes
 * placed are compared pair by pair.
 */
#include "platform/sdl/detail/shelf_packer.h"

#include <gtest/gtest.h>

namespace kudak::detail {
namespace {

struct Box {
  int x, y, w, h;
};

bool Overlap(const Box& a, const Box& b) {
  // The comparisons are strict, so boxes may touch: one ending at x = 100 and one starting there
  // do not overlap.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ShelfPacker, PlacesWithoutOverlapInsideThePageUntilFull) {
  ShelfPacker packer(256);
  std::vector<Box> placed;
  const int sizes[][2] = {{100, 40}, {60, 40}, {90, 30}, {120, 70}, {30, 30}, {250, 20}, {80, 64}, {64, 64}};
  for (int round = 0; round < 10; ++round)
    for (auto [w, h] : sizes)
      if (auto at = packer.Insert(w, h)) placed.push_back({at->first, at->second, w, h});
  ASSERT_GT(placed.size(), 8u);
  for (size_t i = 0; i < placed.size(); ++i) {
    const Box& a = placed[i];
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.x + a.w, 256);
    EXPECT_LE(a.y + a.h, 256);
    for (size_t j = i + 1; j < placed.size(); ++j) EXPECT_FALSE(Overlap(a, placed[j])) << i << " and " << j;
  }
  EXPECT_FALSE(packer.Insert(200, 200)) << "the page is full";
  packer.Clear();
  EXPECT_TRUE(packer.Insert(200, 200));
}

TEST(ShelfPacker, RefusesWhatCannotFit) {
  ShelfPacker packer(64);
  EXPECT_FALSE(packer.Insert(65, 1));
  EXPECT_FALSE(packer.Insert(1, 65));
  EXPECT_FALSE(packer.Insert(0, 5));
  EXPECT_TRUE(packer.Insert(64, 64));
  EXPECT_FALSE(packer.Insert(1, 1));
}

}  // namespace
}  // namespace kudak::detail

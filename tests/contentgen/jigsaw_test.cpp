// Jigsaws cut from shapes made here, independent of the tables: animals
// of different build on a transparent ground, each cut into every count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "image.h"
#include "node.h"
#include "pieces.h"
#include "pieces_check.h"

namespace {

using namespace contentgen;
using namespace contentgen::testing;

struct Ellipse {
  double cx, cy, rx, ry;
};

// Anti-aliased ellipses on a transparent canvas, coloured by position so
// every piece carries its own part of the picture.
Image Creature(int w, int h, const std::vector<Ellipse>& parts) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float a = 0;
      for (const Ellipse& e : parts) {
        double u = (x + 0.5 - e.cx) / e.rx, v = (y + 0.5 - e.cy) / e.ry;
        double d = (std::sqrt(u * u + v * v) - 1) * std::min(e.rx, e.ry);
        a = std::max(a, static_cast<float>(std::clamp(0.5 - d, 0.0, 1.0)));
      }
      float r = 0.2f + 0.7f * x / w, g = 0.3f + 0.6f * y / h, b = 0.5f;
      img.At(x, y) = {r * a, g * a, b * a, a};
    }
  return img;
}

struct Build {
  const char* name;
  int w, h;
  std::vector<Ellipse> parts;
};

// A round face; a tall thin animal in a mostly empty picture (head, long
// neck, body); a head with two ears standing apart, which a straight cut
// across them would leave as two islands in one piece.
const Build kBuilds[] = {
    {"round", 400, 360, {{200, 180, 170, 160}}},
    {"tall", 360, 520, {{120, 70, 55, 45}, {150, 230, 28, 140}, {220, 420, 110, 70}}},
    {"eared", 400, 460, {{200, 300, 150, 140}, {130, 120, 34, 110}, {270, 120, 34, 110}}},
};

class CutJigsawOf : public ::testing::TestWithParam<Build> {};

TEST_P(CutJigsawOf, EveryCountGivesSoundPieces) {
  const Build& b = GetParam();
  Image whole = Creature(b.w, b.h, b.parts);
  for (int n : {2, 4, 5, 6, 9}) {
    SCOPED_TRACE(std::to_string(n) + " pieces");
    PieceSet set = CutJigsaw(whole, n, 11u * n);
    ASSERT_EQ(set.pieces.size(), static_cast<size_t>(n));
    EXPECT_EQ(set.width, b.w);
    EXPECT_EQ(set.height, b.h);
    ExpectSoundJigsaw(whole, set, 1.0f / 255);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CutJigsawOf, ::testing::ValuesIn(kBuilds),
                         [](const ::testing::TestParamInfo<Build>& p) { return std::string(p.param.name); });

TEST(CutJigsaw, SameInputGivesTheSamePieces) {
  Image whole = Creature(kBuilds[2].w, kBuilds[2].h, kBuilds[2].parts);
  PieceSet a = CutJigsaw(whole, 6, 99), b = CutJigsaw(whole, 6, 99);
  ASSERT_EQ(a.pieces.size(), b.pieces.size());
  for (size_t i = 0; i < a.pieces.size(); ++i) {
    EXPECT_EQ(a.pieces[i].offsetX, b.pieces[i].offsetX);
    EXPECT_EQ(a.pieces[i].offsetY, b.pieces[i].offsetY);
    ASSERT_EQ(a.pieces[i].picture.Pixels().size(), b.pieces[i].picture.Pixels().size());
    for (size_t k = 0; k < a.pieces[i].picture.Pixels().size(); ++k) {
      ASSERT_EQ(a.pieces[i].picture.Pixels()[k].a, b.pieces[i].picture.Pixels()[k].a);
      ASSERT_EQ(a.pieces[i].outline.Pixels()[k].r, b.pieces[i].outline.Pixels()[k].r);
    }
  }
}

TEST(CutJigsaw, PiecesComeInReadingOrder) {
  Image whole = Creature(kBuilds[0].w, kBuilds[0].h, kBuilds[0].parts);
  PieceSet set = CutJigsaw(whole, 4, 5);
  ASSERT_EQ(set.pieces.size(), 4u);
  // Two rows of two: top left, top right, bottom left, bottom right.
  EXPECT_GT(set.pieces[0].cellY, set.pieces[2].cellY);
  EXPECT_LT(set.pieces[0].cellX, set.pieces[1].cellX);
  EXPECT_LT(set.pieces[2].cellX, set.pieces[3].cellX);
}

TEST(CutJigsaw, RefusesCountsAndPicturesItCannotCut) {
  Image whole = Creature(kBuilds[0].w, kBuilds[0].h, kBuilds[0].parts);
  EXPECT_THROW(CutJigsaw(whole, 1, 1), ContentError);
  EXPECT_THROW(CutJigsaw(whole, 10, 1), ContentError);
  EXPECT_THROW(CutJigsaw(Image(300, 300), 4, 1), ContentError);  // nothing to cut
}

// The check itself: two halves whose edge alphas add up to one, as cuts
// made by dividing coverages are, still let the ground through when drawn.
TEST(Reassembly, ASeamWhereEdgesOnlyAddUpIsCaught) {
  Image whole(40, 20);
  for (auto& p : whole.Pixels()) p = {0.8f, 0.4f, 0.2f, 1};
  Image left(21, 20), right(20, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 21; ++x) left.At(x, y) = whole.At(x, y);
    for (int x = 0; x < 20; ++x) right.At(x, y) = whole.At(20 + x, y);
    // Column 20 is shared half and half.
    left.At(20, y) = {0.4f, 0.2f, 0.1f, 0.5f};
    right.At(0, y) = {0.4f, 0.2f, 0.1f, 0.5f};
  }
  std::vector<Placed> halves = {{&left, 10.5 - 20, 0}, {&right, 30 - 20, 0}};
  EXPECT_GT(ReassemblyMismatch(whole, halves).opaque, 0.2f);
  // Drawn fully opaque on both sides of the edge, they close it.
  for (int y = 0; y < 20; ++y) left.At(20, y) = right.At(0, y) = whole.At(20, y);
  EXPECT_LT(ReassemblyMismatch(whole, halves).opaque, 1e-6f);
}

}  // namespace

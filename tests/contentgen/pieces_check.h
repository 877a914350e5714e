// Checks shared by the cutting tests: pieces laid back together the way
// the game draws them (each over the others with the source-over
// operator, in a chosen order), compared with the picture they came from.
// Alpha that only adds up (two half-covered edges summing to one) still
// shows the ground through a seam when drawn, so the comparison composites.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "image.h"
#include "pieces.h"

namespace contentgen::testing {

struct Placed {
  const Image* picture;
  double offsetX, offsetY;  // of centres, x right and y up
};

inline std::vector<Placed> PlacedPictures(const PieceSet& set, bool outlines = false) {
  std::vector<Placed> out;
  for (const Piece& p : set.pieces) out.push_back({outlines ? &p.outline : &p.picture, p.offsetX, p.offsetY});
  return out;
}

// Draws the pieces in list order, or backwards, on a transparent canvas of
// the whole's size.
inline Image Reassemble(int w, int h, const std::vector<Placed>& pieces, bool backwards = false) {
  Image canvas(w, h);
  for (size_t k = 0; k < pieces.size(); ++k) {
    const Placed& p = pieces[backwards ? pieces.size() - 1 - k : k];
    double left = w / 2.0 + p.offsetX - p.picture->Width() / 2.0;
    double top = h / 2.0 - p.offsetY - p.picture->Height() / 2.0;
    int dx = static_cast<int>(std::lround(left)), dy = static_cast<int>(std::lround(top));
    EXPECT_NEAR(left, dx, 1e-6) << "piece " << k << " is not on the pixel grid";
    EXPECT_TRUE(dx >= 0 && dy >= 0 && dx + p.picture->Width() <= w && dy + p.picture->Height() <= h)
        << "piece " << k << " reaches outside the picture";
    Over(canvas, *p.picture, dx, dy);
  }
  return canvas;
}

struct Mismatch {
  float opaque = 0;  // largest difference of any channel where the whole is fully opaque: a seam
  float alpha = 0;   // largest alpha difference anywhere
  float mean = 0;    // mean alpha difference
};

inline Mismatch Compare(const Image& whole, const Image& made) {
  Mismatch m;
  double total = 0;
  for (size_t i = 0; i < whole.Pixels().size(); ++i) {
    const Rgba &a = whole.Pixels()[i], &b = made.Pixels()[i];
    float da = std::fabs(a.a - b.a);
    if (a.a >= 1 - 0.5f / 255)
      m.opaque = std::max({m.opaque, da, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
    m.alpha = std::max(m.alpha, da);
    total += da;
  }
  m.mean = static_cast<float>(total / static_cast<double>(whole.Pixels().size()));
  return m;
}

// The worse of the two drawing orders.
inline Mismatch ReassemblyMismatch(const Image& whole, const std::vector<Placed>& pieces) {
  Mismatch f = Compare(whole, Reassemble(whole.Width(), whole.Height(), pieces, false));
  Mismatch b = Compare(whole, Reassemble(whole.Width(), whole.Height(), pieces, true));
  return {std::max(f.opaque, b.opaque), std::max(f.alpha, b.alpha), std::max(f.mean, b.mean)};
}

// Sizes of the 8-connected blobs of pixels with alpha of at least `solid`.
inline std::vector<int> BlobSizes(const Image& img, float solid = 0.5f) {
  const int w = img.Width(), h = img.Height();
  std::vector<uint8_t> seen(img.Pixels().size(), 0);
  std::vector<int> sizes;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (seen[static_cast<size_t>(y) * w + x] || img.At(x, y).a < solid) continue;
      int n = 0;
      seen[static_cast<size_t>(y) * w + x] = 1;
      stack.push_back({x, y});
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        ++n;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            size_t i = static_cast<size_t>(ny) * w + nx;
            if (seen[i] || img.At(nx, ny).a < solid) continue;
            seen[i] = 1;
            stack.push_back({nx, ny});
          }
      }
      sizes.push_back(n);
    }
  return sizes;
}

inline double SolidArea(const Image& img, float solid = 0.5f) {
  double n = 0;
  for (const Rgba& p : img.Pixels()) n += p.a >= solid;
  return n;
}

// Everything a jigsaw must be, in pixels: it lays back into the picture
// without a seam in either drawing order; each piece is one connected
// region of about the same area as the others; the cells where touches and
// drops count never overlap; each outline covers its piece, and together
// they fill the silhouette with darker lines where pieces meet.
inline void ExpectSoundJigsaw(const Image& whole, const PieceSet& set, float rounding) {
  ASSERT_FALSE(set.pieces.empty());
  Mismatch m = ReassemblyMismatch(whole, PlacedPictures(set));
  EXPECT_LE(m.opaque, rounding) << "a seam or a wrong colour where the picture is opaque";
  // Where a cut crosses the soft rim, two overlapping edges come out a
  // little denser than the rim was: a few pixels, never a gap.
  EXPECT_LE(m.alpha, 0.26f);
  EXPECT_LE(m.mean, 0.3f / 255);

  double total = SolidArea(whole);
  for (size_t i = 0; i < set.pieces.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i + 1));
    const Piece& p = set.pieces[i];
    // A sliver of the soft rim a few pixels long may read as apart from
    // the piece at this threshold; a part a child could see may not.
    auto blobs = BlobSizes(p.picture);
    ASSERT_FALSE(blobs.empty());
    int largest = *std::max_element(blobs.begin(), blobs.end());
    EXPECT_EQ(std::count_if(blobs.begin(), blobs.end(), [&](int n) { return n * 200 >= largest; }), 1)
        << "not one connected region: " << ::testing::PrintToString(blobs);
    double share = SolidArea(p.picture) / (total / static_cast<double>(set.pieces.size()));
    EXPECT_GE(share, 0.6);
    EXPECT_LE(share, 1.5);
    ASSERT_EQ(p.outline.Width(), p.picture.Width());
    ASSERT_EQ(p.outline.Height(), p.picture.Height());
    for (size_t k = 0; k < p.picture.Pixels().size(); ++k)
      ASSERT_GE(p.outline.Pixels()[k].a, 0.85f * p.picture.Pixels()[k].a - rounding) << "the outline leaves part of its piece uncovered";
    ASSERT_TRUE(p.hasCell);
    EXPECT_GE(p.cellX - p.cellW / 2, -whole.Width() / 2.0 - 0.5);
    EXPECT_LE(p.cellX + p.cellW / 2, whole.Width() / 2.0 + 0.5);
    EXPECT_GE(p.cellY - p.cellH / 2, -whole.Height() / 2.0 - 0.5);
    EXPECT_LE(p.cellY + p.cellH / 2, whole.Height() / 2.0 + 0.5);
    for (size_t j = 0; j < i; ++j) {
      const Piece& q = set.pieces[j];
      bool apart = std::fabs(p.cellX - q.cellX) >= (p.cellW + q.cellW) / 2 - 0.5 ||
                   std::fabs(p.cellY - q.cellY) >= (p.cellH + q.cellH) / 2 - 0.5;
      EXPECT_TRUE(apart) << "cells of pieces " << j + 1 << " and " << i + 1 << " overlap";
    }
  }

  // The outline map: filled wherever the animal is opaque, empty where it
  // is not, and darker along the borders between pieces (pixels that two
  // pieces cover fully) than inside them (pixels only one piece reaches).
  Image map = Reassemble(whole.Width(), whole.Height(), PlacedPictures(set, true));
  Image backwards = Reassemble(whole.Width(), whole.Height(), PlacedPictures(set, true), true);
  std::vector<int> full(whole.Pixels().size(), 0), reach(whole.Pixels().size(), 0);
  for (const Piece& p : set.pieces) {
    int dx = static_cast<int>(std::lround(whole.Width() / 2.0 + p.offsetX - p.picture.Width() / 2.0));
    int dy = static_cast<int>(std::lround(whole.Height() / 2.0 - p.offsetY - p.picture.Height() / 2.0));
    for (int y = 0; y < p.picture.Height(); ++y)
      for (int x = 0; x < p.picture.Width(); ++x) {
        size_t k = static_cast<size_t>(y + dy) * whole.Width() + (x + dx);
        float a = p.picture.At(x, y).a;
        full[k] += a >= 0.99f;
        reach[k] += a > 0;
      }
  }
  auto light = [](const Rgba& c) { return c.a > 0 ? (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) / c.a : 0.0f; };
  std::vector<float> border, inside;
  for (size_t k = 0; k < whole.Pixels().size(); ++k) {
    float a = whole.Pixels()[k].a;
    if (a >= 0.99f) {
      ASSERT_GE(std::min(map.Pixels()[k].a, backwards.Pixels()[k].a), 0.85f) << "a gap in the outline map at pixel " << k;
      if (full[k] >= 2) border.push_back(light(map.Pixels()[k]));
      if (reach[k] == 1) inside.push_back(light(map.Pixels()[k]));
    } else if (a == 0) {
      ASSERT_EQ(map.Pixels()[k].a, 0) << "the outline map reaches outside the animal at pixel " << k;
    }
  }
  ASSERT_FALSE(border.empty());
  ASSERT_FALSE(inside.empty());
  std::nth_element(border.begin(), border.begin() + border.size() / 2, border.end());
  std::nth_element(inside.begin(), inside.begin() + inside.size() / 2, inside.end());
  EXPECT_LT(border[border.size() / 2], inside[inside.size() / 2] - 0.2f) << "no clear line between the pieces";
}

}  // namespace contentgen::testing

// A convex outline around the visible part of a picture, found while its
// rows go to the texture: a polygon of at most 20 corners (the picture's
// box cut by sixteen tangent lines at steps of 22.5 degrees), kept one
// texel clear of every pixel whose alpha is not zero. Drawing a sprite as
// this polygon instead of its whole box fills fewer pixels and shows the
// same ones: a bilinear sample further than half a texel from any visible
// pixel is fully transparent, and blending it changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace kudak::detail {

// The area of a simple polygon; of an outline, the share of the box it fills.
double PolygonArea(const std::vector<Vec2>& polygon);

class AlphaHull {
 public:
  AlphaHull(int width, int height);
  // Row `y` (from the top) of ARGB8888 pixels.
  void AddRow(int y, const uint32_t* argb);
  bool anyVisible() const { return visible_; }
  // The outline in texture coordinates (0..1, V down), in order; empty when
  // nothing is visible or when it would save less than `minSaving` of the
  // box's area (not worth the extra corners).
  std::vector<Vec2> Outline(double minSaving = 0.08) const;

 private:
  static constexpr int kDirections = 8;  // each gives a line on either side
  int width_, height_;
  bool visible_ = false;
  std::array<double, kDirections> low_{}, high_{};
};

}  // namespace kudak::detail

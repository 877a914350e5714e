/*
 * Tracks how far a picture's visible pixels reach along eight fixed directions, row by row, then
 * cuts the picture's rectangle down to those limits. The rows must go through AddRow before
 * Outline is called, since the low and high bounds are all that passes between them. No pixels are
 * kept, so memory doesn't grow with the picture.
 */
#include "platform/sdl/detail/alpha_hull.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kudak::detail {
namespace {

constexpr double kMargin = 1.0;  // texels; half of one would do, the rest is for rounding

struct Dir {
  double x, y;
};

Dir Direction(int k) {
  const double a = k * 3.14159265358979323846 / 8;
  return {std::cos(a), std::sin(a)};
}

// Keeps the part of `poly` where dot(d, p) <= limit.
std::vector<Vec2> Clip(const std::vector<Vec2>& poly, Dir d, double limit) {
  std::vector<Vec2> out;
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % n];
    const double da = d.x * a.x + d.y * a.y - limit, db = d.x * b.x + d.y * b.y - limit;
    if (da <= 0) out.push_back(a);
    // Strict signs skip an end lying exactly on the line, which would otherwise be added twice.
    // From x = 0 to x = 10 with limit 4, da is -4 and db is 6, so t is 0.4 and the cut falls at x
    // = 4.
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      const float t = static_cast<float>(da / (da - db));
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}

}  // namespace

double PolygonArea(const std::vector<Vec2>& poly) {
  double twice = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::fabs(twice) / 2;
}

AlphaHull::AlphaHull(int width, int height) : width_(width), height_(height) {
  low_.fill(std::numeric_limits<double>::infinity());
  high_.fill(-std::numeric_limits<double>::infinity());
}

void AlphaHull::AddRow(int y, const uint32_t* argb) {
  int first = -1, last = -1;
  for (int x = 0; x < width_; ++x) {
    if (argb[x] >> 24) {
      if (first < 0) first = x;
      last = x;
    }
  }
  if (first < 0) return;
  visible_ = true;
  // Gaps inside the row can't change a convex outline, so its two ends are enough. Visible pixels
  // 2 to 4 give x from 1 to 6.
  const double x0 = first - kMargin, x1 = last + 1 + kMargin, y0 = y - kMargin, y1 = y + 1 + kMargin;
  const Vec2 corners[4] = {{float(x0), float(y0)}, {float(x1), float(y0)}, {float(x1), float(y1)}, {float(x0), float(y1)}};
  for (int k = 0; k < kDirections; ++k) {
    const Dir d = Direction(k);
    for (const Vec2& c : corners) {
      const double v = d.x * c.x + d.y * c.y;
      low_[k] = std::min(low_[k], v);
      high_[k] = std::max(high_[k], v);
    }
  }
}

std::vector<Vec2> AlphaHull::Outline(double minSaving) const {
  if (!visible_ || width_ <= 0 || height_ <= 0) return {};
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  std::vector<Vec2> poly = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int k = 0; k < kDirections && poly.size() >= 3; ++k) {
    const Dir d = Direction(k);
    poly = Clip(poly, d, high_[k]);
    // The lower bound dot(d, p) >= low, negated on both sides to suit Clip.
    poly = Clip(poly, {-d.x, -d.y}, -low_[k]);
  }
  // Compared in texels, before the scaling below; with 0.08, an outline over 92% of the box is
  // refused.
  if (poly.size() < 3 || PolygonArea(poly) > (1 - minSaving) * w * h) return {};
  for (Vec2& p : poly) p = {p.x / w, p.y / h};
  return poly;
}

}  // namespace kudak::detail

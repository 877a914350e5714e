/*
 * Blends each channel towards white or black by the size of k and prints hex, leaving alpha out.
 */
#include "shade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "draw.h"

namespace contentgen {

std::string Shade(const Node& n, double k) {
  Rgba c = ParseColor(n);
  double target = k >= 0 ? 1 : 0, t = std::fabs(k);
  // With k = -0.38 a channel of 1.0 becomes 0.62, which prints as 158 (9e).
  auto ch = [&](float v) { return static_cast<int>(std::lround(std::clamp(v + (target - v) * t, 0.0, 1.0) * 255)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
  return buf;
}

}  // namespace contentgen

// The screen: the window's (or headless) size in pixels and its density.
// Screen points are pixels with the origin at the bottom-left, Y up; the
// desktop front end converts its events into this space.
#pragma once

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace kudak {

// The screen the content is laid out for: canvases letterbox it, and a
// camera that matches the canvases keeps its width in view.
inline constexpr Vec2 kReferenceResolution{1920, 1080};

class Screen : public WorldSystem {
 public:
  explicit Screen(World& world) : WorldSystem(world) {}

  int width = 1920;
  int height = 1080;
  float dpi = 160;  // a 10-inch 1920 x 1080 tablet is about 220

  Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
  void SetSize(int w, int h) {
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
  }
};

}  // namespace kudak

// Builds what one frame shows: the world through the main camera (clipped
// to its viewport), sorted by draw key, then each canvas in order. Pure:
// reads the world, writes items; the desktop front end rasterises them.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/render.h"

namespace kudak {

class World;

struct DrawList {
  Color clearColor{0, 0, 0, 1};
  Rect worldViewport;          // pixels; world items are clipped to it
  std::vector<DrawItem> world;  // back to front
  std::vector<DrawItem> ui;     // back to front, above the world
  bool operator==(const DrawList&) const = default;  // the same frame
};

void BuildDrawList(World& world, DrawList& out);

}  // namespace kudak

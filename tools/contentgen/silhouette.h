// Where a piece goes: the soft silhouettes that outline maps are made of,
// and the polygon a game tests drops against. Both are read from a piece's
// own pixels, so they fit whatever shape, glyph or dot the piece is.
#pragma once

#include <utility>
#include <vector>

#include "image.h"

namespace contentgen {

struct SilhouetteStyle {
  float fill = 0.35f;  // opacity of the body
  float rim = 0.8f;    // opacity of the darker rim along the edge
  int rimWidth = 4;    // pixels
};

// A see-through slate copy of the picture's silhouette with a darker rim.
Image Silhouette(const Image& picture, const SilhouetteStyle& style);

// Silhouettes of several pictures on one canvas, each at its own position,
// in painting order: bodies merge without darkening where they overlap,
// and a later picture hides the rims it covers, so the map shows each
// piece's outline as the finished picture shows its edge.
struct Placed {
  const Image* picture;
  int x, y;  // top-left corner on the canvas
};
Image SilhouetteMap(const std::vector<Placed>& pictures, int width, int height, const SilhouetteStyle& style);

// The convex hull of the picture's solid pixels (alpha of a half or more)
// with at most `maxPoints` corners, in pixels about the picture's centre,
// x right and y up, anticlockwise. Empty for an empty picture.
std::vector<std::pair<double, double>> HullPolygon(const Image& picture, size_t maxPoints);

}  // namespace contentgen

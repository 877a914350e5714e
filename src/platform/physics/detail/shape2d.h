// Geometry behind the hit areas: world shapes built once per contact pass,
// their bounds, and the exact overlap tests. Shapes are plain values whose
// vertices live in a caller-owned pool, so a pass over every area allocates
// nothing once the pool has grown to the scene's size.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace kudak {
class Object;
}

namespace kudak::detail {

// The object's world matrix. Same result as Object::WorldMatrix() but skips
// the trigonometry for unrotated levels, which most objects are; hit tests
// run it for every area on every query.
Affine2 FastWorldMatrix(const Object& object);

// |det| below this: the area is squashed flat and contains nothing.
constexpr float kMinDeterminant = 1e-12f;

struct Bounds {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool Overlaps(const Bounds& o) const {
    return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
  }
};

struct WorldShape {
  enum class Kind : uint8_t {
    None,     // empty or degenerate: touches nothing
    Circle,   // center, radius (a circle under a similarity transform)
    Ellipse,  // a circle under a non-uniform or sheared transform: `ellipse` maps the unit circle
    Convex,   // pool[first, first+count), counter-clockwise
    Points,   // pool[first, first+count) in any order; pairs use their convex hull
  };
  Kind kind = Kind::None;
  Vec2 center{};
  float radius = 0;
  Affine2 ellipse{};
  uint32_t first = 0, count = 0;
  Bounds bounds{};
};

// World bounds without building the shape (the broad phase needs only
// these for most areas). False when the shape is empty or degenerate.
bool BoxBounds(const Affine2& m, Vec2 offset, Vec2 size, Bounds& out);
bool CircleBounds(const Affine2& m, Vec2 offset, float radius, Bounds& out);
bool PolygonBounds(const Affine2& m, Vec2 offset, const std::vector<Vec2>& points, Bounds& out);

// Builders: `m` is the area's world matrix, `offset` and the sizes are local.
WorldShape MakeBox(const Affine2& m, Vec2 offset, Vec2 size, std::vector<Vec2>& pool);
WorldShape MakeCircle(const Affine2& m, Vec2 offset, float radius);
WorldShape MakePolygon(const Affine2& m, Vec2 offset, const std::vector<Vec2>& points, std::vector<Vec2>& pool);

// Exact point-in-polygon (crossing rule), any simple polygon, convex or not.
bool PolygonContains(const std::vector<Vec2>& points, Vec2 p);

// The outline contacts use, counter-clockwise into `out`: a convex shape as
// it is, a point set's hull, an ellipse as a 32-gon; empty for a circle or a
// degenerate shape.
void ConvexLoop(const WorldShape& s, const std::vector<Vec2>& pool, std::vector<Vec2>& out, std::vector<Vec2>& sortBuffer);

// Scratch buffers for the pair test, reused across calls.
struct OverlapScratch {
  std::vector<Vec2> a, b, sort;
};

// Whether two shapes overlap (touching counts). Circles are exact; concave
// point sets are replaced by their convex hull, ellipses by a 32-gon. The
// exact reference for the contacts Box2D finds (detail/body_world.h).
bool ShapesOverlap(const WorldShape& a, const WorldShape& b, const std::vector<Vec2>& pool, OverlapScratch& scratch);

// Convex hull (counter-clockwise, no collinear points) of `in`, into `out`.
void ConvexHull(const Vec2* in, size_t n, std::vector<Vec2>& sortBuffer, std::vector<Vec2>& out);

}  // namespace kudak::detail

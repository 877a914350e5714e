/*
 * Turns an area's local size, radius or points, together with a world matrix, into world-space
 * bounds and shapes, and decides whether two such shapes overlap. A shape with vertices stores an
 * index range into the caller's pool, which stays correct when the pool reallocates, but the pool
 * must not be cleared while the shape is in use. The pair test rejects on bounds first, compares
 * two circles directly, and reduces other kinds to counter-clockwise convex loops. Degenerate
 * input ends as an empty kind or an empty loop, and both overlap nothing.
 */
#include "platform/physics/detail/shape2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"

namespace kudak::detail {
namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// The sign tells whether the transform mirrors, which reverses a loop's winding; the size is its
// area factor.
float Determinant(const Affine2& m) { return m.a * m.d - m.b * m.c; }

constexpr int kEllipseSides = 32;

// An exactly zero rotation leaves a diagonal matrix, so scale and position can be written straight
// in without sine or cosine.
Affine2 LocalMatrixOf(const Object& o) {
  Vec3 p = o.localPosition();
  Vec3 s = o.localScale();
  float r = o.localRotation();
  if (r == 0) return {s.x, 0, 0, s.y, p.x, p.y};
  return Affine2::Trs(p.xy(), r, {s.x, s.y});
}

// Reads v[0] unconditionally, so n must be at least 1.
Bounds BoundsOf(const Vec2* v, size_t n) {
  Bounds b{v[0].x, v[0].y, v[0].x, v[0].y};
  for (size_t i = 1; i < n; ++i) {
    b.minX = std::min(b.minX, v[i].x);
    b.maxX = std::max(b.maxX, v[i].x);
    b.minY = std::min(b.minY, v[i].y);
    b.maxY = std::max(b.maxY, v[i].y);
  }
  return b;
}

}  // namespace

// The buffer is cleared before the pool is read, so it must not be the pool itself. A circle or an
// empty shape falls to the default case and leaves it empty.
void ConvexLoop(const WorldShape& s, const std::vector<Vec2>& pool, std::vector<Vec2>& buffer, std::vector<Vec2>& sort) {
  buffer.clear();
  switch (s.kind) {
    case WorldShape::Kind::Convex: buffer.assign(pool.begin() + s.first, pool.begin() + s.first + s.count); break;
    case WorldShape::Kind::Points: ConvexHull(pool.data() + s.first, s.count, sort, buffer); break;
    case WorldShape::Kind::Ellipse: {
      // A mirroring matrix would turn rising angles into a clockwise loop, so the steps then run
      // from 31 down to 0.
      bool flip = Determinant(s.ellipse) < 0;
      for (int i = 0; i < kEllipseSides; ++i) {
        int k = flip ? kEllipseSides - 1 - i : i;
        float t = static_cast<float>(k) * (6.28318530718f / kEllipseSides);
        buffer.push_back(s.ellipse.Apply({std::cos(t), std::sin(t)}));
      }
      break;
    }
    default: break;
  }
  if (buffer.size() < 3) buffer.clear();
}

namespace {

// A read-only view of a convex vertex loop, counter-clockwise.
struct Loop {
  // Borrowed from the pool or a scratch buffer, so it is valid only until that vector grows or is
  // refilled.
  const Vec2* v = nullptr;
  size_t n = 0;
};

// A convex shape is viewed in place without copying; other kinds are written to `buffer`. Two
// loops in use together therefore need separate buffers.
Loop AsLoop(const WorldShape& s, const std::vector<Vec2>& pool, std::vector<Vec2>& buffer, std::vector<Vec2>& sort) {
  if (s.kind == WorldShape::Kind::Convex) return {pool.data() + s.first, s.count};
  ConvexLoop(s, pool, buffer, sort);
  return {buffer.data(), buffer.size()};
}

// A point is outside as soon as it lies right of one edge: for edge (0,0) to (2,0) and p (1,-1)
// the cross product is -2. A point on an edge gives 0 and counts as inside. An empty loop returns
// true, so callers must rule it out.
bool LoopContains(const Loop& l, Vec2 p) {
  for (size_t i = 0; i < l.n; ++i) {
    Vec2 a = l.v[i], b = l.v[(i + 1) % l.n];
    if (Cross(b - a, p - a) < 0) return false;
  }
  return true;
}

float SegmentDistanceSq(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len = Dot(ab, ab);
  // Clamping keeps the nearest point on the segment: p (5,0) against (0,0) to (2,0) gives 10 / 4 =
  // 2.5, clamped to 1, so distance is measured from (2,0). A zero-length edge uses its start
  // point.
  float t = len > 0 ? std::clamp(Dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
  Vec2 d = p - (a + ab * t);
  return Dot(d, d);
}

// The centre test catches a circle lying wholly inside a large loop, where no edge comes within
// the radius.
bool CircleLoop(Vec2 c, float r, const Loop& l) {
  if (LoopContains(l, c)) return true;
  for (size_t i = 0; i < l.n; ++i)
    if (SegmentDistanceSq(c, l.v[i], l.v[(i + 1) % l.n]) <= r * r) return true;
  return false;
}

// True when some edge normal of `a` separates the two loops.
bool Separated(const Loop& a, const Loop& b) {
  // Only the normals of `a` are tried here, so a full answer needs a second call with the loops
  // swapped.
  for (size_t i = 0; i < a.n; ++i) {
    Vec2 e = a.v[(i + 1) % a.n] - a.v[i];
    // The axis is not normalized; both loops' projections are scaled by the same length, so
    // comparing them still holds.
    Vec2 axis{e.y, -e.x};
    float minA = Dot(axis, a.v[0]), maxA = minA;
    for (size_t k = 1; k < a.n; ++k) {
      float d = Dot(axis, a.v[k]);
      minA = std::min(minA, d);
      maxA = std::max(maxA, d);
    }
    float minB = Dot(axis, b.v[0]), maxB = minB;
    for (size_t k = 1; k < b.n; ++k) {
      float d = Dot(axis, b.v[k]);
      minB = std::min(minB, d);
      maxB = std::max(maxB, d);
    }
    // Strict comparisons let loops that merely touch count as overlapping.
    if (maxB < minA || maxA < minB) return true;
  }
  return false;
}

}  // namespace

Affine2 FastWorldMatrix(const Object& object) {
  Affine2 m = LocalMatrixOf(object);
  // Each parent multiplies from the left, so a point passes through the object's own transform
  // first and the root's last.
  for (const Object* a = object.parent(); a; a = a->parent()) m = LocalMatrixOf(*a) * m;
  return m;
}

bool BoxBounds(const Affine2& m, Vec2 offset, Vec2 size, Bounds& out) {
  if (std::fabs(Determinant(m)) < kMinDeterminant || size.x <= 0 || size.y <= 0) return false;
  Vec2 c = m.Apply(offset);
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  // Absolute values give the extent of the rotated box without visiting its corners. For a quarter
  // turn (a 0, b 1, c -1, d 0) and size 4 by 2, ex is 1 and ey is 2.
  float ex = std::fabs(m.a) * hx + std::fabs(m.c) * hy;
  float ey = std::fabs(m.b) * hx + std::fabs(m.d) * hy;
  out = {c.x - ex, c.y - ey, c.x + ex, c.y + ey};
  return true;
}

// A circle needs no pool, so building the whole shape is cheap. On failure `out` becomes a zero
// box, whereas BoxBounds leaves it untouched.
bool CircleBounds(const Affine2& m, Vec2 offset, float radius, Bounds& out) {
  WorldShape s = MakeCircle(m, offset, radius);
  out = s.bounds;
  return s.kind != WorldShape::Kind::None;
}

bool PolygonBounds(const Affine2& m, Vec2 offset, const std::vector<Vec2>& points, Bounds& out) {
  if (std::fabs(Determinant(m)) < kMinDeterminant || points.size() < 3) return false;
  Vec2 p0 = m.Apply(points[0] + offset);
  out = {p0.x, p0.y, p0.x, p0.y};
  for (size_t i = 1; i < points.size(); ++i) {
    Vec2 p = m.Apply(points[i] + offset);
    out.minX = std::min(out.minX, p.x);
    out.maxX = std::max(out.maxX, p.x);
    out.minY = std::min(out.minY, p.y);
    out.maxY = std::max(out.maxY, p.y);
  }
  return true;
}

WorldShape MakeBox(const Affine2& m, Vec2 offset, Vec2 size, std::vector<Vec2>& pool) {
  WorldShape s;
  if (std::fabs(Determinant(m)) < kMinDeterminant || size.x <= 0 || size.y <= 0) return s;
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  Vec2 corners[4] = {{offset.x - hx, offset.y - hy}, {offset.x + hx, offset.y - hy},
                     {offset.x + hx, offset.y + hy}, {offset.x - hx, offset.y + hy}};
  s.kind = WorldShape::Kind::Convex;
  // Must be read before the corners are pushed, as it marks where they begin.
  s.first = static_cast<uint32_t>(pool.size());
  s.count = 4;
  // A mirroring transform turns the loop clockwise; walk it backwards.
  bool flip = Determinant(m) < 0;
  for (int i = 0; i < 4; ++i) pool.push_back(m.Apply(corners[flip ? 3 - i : i]));
  s.bounds = BoundsOf(pool.data() + s.first, 4);
  return s;
}

WorldShape MakeCircle(const Affine2& m, Vec2 offset, float radius) {
  WorldShape s;
  if (std::fabs(Determinant(m)) < kMinDeterminant || radius <= 0) return s;
  Vec2 c = m.Apply(offset);
  float lenA = std::sqrt(m.a * m.a + m.b * m.b);
  float lenC = std::sqrt(m.c * m.c + m.d * m.d);
  // The transform keeps a circle round when its columns have equal length and are perpendicular,
  // judged relative to the scale. Scale (2,2) with radius 0.5 gives a circle of radius 1; scale
  // (2,3) differs by 1 against a tolerance of 0.0003 and becomes an ellipse.
  float tolerance = 1e-4f * std::max(lenA, lenC);
  bool similar = std::fabs(lenA - lenC) <= tolerance && std::fabs(m.a * m.c + m.b * m.d) <= tolerance * std::max(lenA, lenC);
  if (similar) {
    s.kind = WorldShape::Kind::Circle;
    s.center = c;
    s.radius = radius * lenA;
    s.bounds = {c.x - s.radius, c.y - s.radius, c.x + s.radius, c.y + s.radius};
    return s;
  }
  s.kind = WorldShape::Kind::Ellipse;
  s.center = c;
  // The radius is folded into the matrix, so applying it to a unit-circle point lands directly on
  // the world outline.
  s.ellipse = {m.a * radius, m.b * radius, m.c * radius, m.d * radius, c.x, c.y};
  // Extent of the mapped unit circle along each axis.
  float hx = std::sqrt(s.ellipse.a * s.ellipse.a + s.ellipse.c * s.ellipse.c);
  float hy = std::sqrt(s.ellipse.b * s.ellipse.b + s.ellipse.d * s.ellipse.d);
  s.bounds = {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
  return s;
}

WorldShape MakePolygon(const Affine2& m, Vec2 offset, const std::vector<Vec2>& points, std::vector<Vec2>& pool) {
  WorldShape s;
  if (std::fabs(Determinant(m)) < kMinDeterminant || points.size() < 3) return s;
  // Mirroring needs no reversal here, because the hull sorts the points anyway.
  s.kind = WorldShape::Kind::Points;
  s.first = static_cast<uint32_t>(pool.size());
  s.count = static_cast<uint32_t>(points.size());
  for (Vec2 p : points) pool.push_back(m.Apply(p + offset));
  s.bounds = BoundsOf(pool.data() + s.first, s.count);
  return s;
}

bool PolygonContains(const std::vector<Vec2>& points, Vec2 p) {
  bool inside = false;
  size_t n = points.size();
  // j trails i by one and starts at the last point, which closes the outline.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    Vec2 a = points[i], b = points[j];
    // Counts edges crossed to the right of p. The height test excludes horizontal edges, so the
    // division never meets zero, and it counts a vertex level with p consistently. In a square
    // from (0,0) to (4,4), p (1,2) crosses only the edge at x = 4 and is inside.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// `in` must not point into either buffer, since both are overwritten.
void ConvexHull(const Vec2* in, size_t n, std::vector<Vec2>& sortBuffer, std::vector<Vec2>& out) {
  out.clear();
  sortBuffer.assign(in, in + n);
  std::sort(sortBuffer.begin(), sortBuffer.end(),
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Duplicates would distort the turn test; fewer than three distinct points leave `out` empty.
  sortBuffer.erase(std::unique(sortBuffer.begin(), sortBuffer.end()), sortBuffer.end());
  if (sortBuffer.size() < 3) return;
  // Monotone chain: lower hull left to right, then upper hull back.
  for (int pass = 0; pass < 2; ++pass) {
    size_t start = out.size();
    for (size_t k = 0; k < sortBuffer.size(); ++k) {
      Vec2 p = pass == 0 ? sortBuffer[k] : sortBuffer[sortBuffer.size() - 1 - k];
      // Pops right turns and straight runs: after (0,0) and (1,0), the point (2,0) gives 0 and
      // removes (1,0). Counting from `start` stops the second pass from eating into the lower
      // hull.
      while (out.size() >= start + 2 && Cross(out[out.size() - 1] - out[out.size() - 2], p - out[out.size() - 2]) <= 0)
        out.pop_back();
      out.push_back(p);
    }
    out.pop_back();  // the chain's last point starts the other one
  }
  // Collinear input leaves one point per pass, two in all, which is no area.
  if (out.size() < 3) out.clear();
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b, const std::vector<Vec2>& pool, OverlapScratch& scratch) {
  using Kind = WorldShape::Kind;
  if (a.kind == Kind::None || b.kind == Kind::None || !a.bounds.Overlaps(b.bounds)) return false;
  if (a.kind == Kind::Circle && b.kind == Kind::Circle) {
    Vec2 d = a.center - b.center;
    float r = a.radius + b.radius;
    return Dot(d, d) <= r * r;
  }
  if (a.kind == Kind::Circle || b.kind == Kind::Circle) {
    const WorldShape& circle = a.kind == Kind::Circle ? a : b;
    const WorldShape& other = a.kind == Kind::Circle ? b : a;
    Loop l = AsLoop(other, pool, scratch.a, scratch.sort);
    // The count check is needed because LoopContains accepts an empty loop.
    return l.n > 0 && CircleLoop(circle.center, circle.radius, l);
  }
  Loop la = AsLoop(a, pool, scratch.a, scratch.sort);
  // `la` may still point into scratch.a, so this loop gets its own buffer; the sort buffer is free
  // again once each hull is done.
  Loop lb = AsLoop(b, pool, scratch.b, scratch.sort);
  if (la.n == 0 || lb.n == 0) return false;
  // Two convex loops are disjoint exactly when an edge normal of one of them separates them, hence
  // both directions.
  return !Separated(la, lb) && !Separated(lb, la);
}

}  // namespace kudak::detail

/*
 * Turns rectangles, polygons, outlines and text into DrawItems, and implements the reusable list
 * that holds them. The mesh helpers take geometry in local units, map every vertex through the
 * given transform as they store it, and add at most one item per call. Text keeps its transform in
 * the item instead. A reference from Add() lasts only until the list next grows, so each helper
 * finishes its item before anything else is added.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>

namespace kudak::draw {
namespace {
DrawItem& NewMesh(DrawItems& out, const Sprite& texture) {
  DrawItem& d = out.Add();
  d.kind = DrawItem::Kind::Mesh;
  d.texture = texture;
  d.missingPicture = texture && texture->missing;
  return d;
}

// Twice the signed area of triangle o, a, b, positive when it turns counterclockwise with Y up:
// (0,0), (1,0), (0,1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Accepts either winding, and counts a point on an edge as inside, because only opposite signs
// rule it out.
bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}
}  // namespace

void Quad(DrawItems& out, const Sprite& texture, const Affine2& m, Rect r, Rect uv, Color color) {
  DrawItem& d = NewMesh(out, texture);
  // uv.y is measured from the top of the picture.
  d.vertices = {{m.Apply({r.x, r.y}), color, {uv.x, uv.y + uv.height}},
                {m.Apply({r.x + r.width, r.y}), color, {uv.x + uv.width, uv.y + uv.height}},
                {m.Apply({r.x + r.width, r.y + r.height}), color, {uv.x + uv.width, uv.y}},
                {m.Apply({r.x, r.y + r.height}), color, {uv.x, uv.y}}};
  d.indices = {0, 1, 2, 0, 2, 3};
}

void FilledQuad(DrawItems& out, const Sprite& texture, const Affine2& m, Rect r, Color color,
                int fillMethod, float fillAmount, int fillOrigin, bool flipX, bool flipY) {
  float f = Clamp01(fillAmount);
  // Coordinates come from the position within the whole rect, so a partial fill cuts the picture
  // instead of squeezing it. Flips change only these coordinates: the filled side stays where it
  // is.
  auto uvOf = [&](Vec2 local) {
    float u = r.width != 0 ? (local.x - r.x) / r.width : 0;
    float v = r.height != 0 ? 1 - (local.y - r.y) / r.height : 0;
    if (flipX) u = 1 - u;
    if (flipY) v = 1 - v;
    return Vec2{u, v};
  };
  if (fillMethod == 3) {
    if (f <= 0) return;
    // A fan from the centre, clockwise from twelve o'clock, clipped to the rect.
    DrawItem& d = NewMesh(out, texture);
    Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    d.vertices.push_back({m.Apply(c), color, uvOf(c)});
    // A full turn takes 64 steps and a quarter 16; tiny fills still get two.
    const int steps = std::max(2, static_cast<int>(64 * f));
    for (int i = 0; i <= steps; ++i) {
      float a = kPi / 2 - 2 * kPi * f * static_cast<float>(i) / steps;
      Vec2 dir{std::cos(a), std::sin(a)};
      // Distances along dir to the vertical and horizontal sides; the shorter one ends on the
      // rect. For a 4 by 2 rect at 45 degrees they are about 2.83 and 1.41, giving the point (1,
      // 1) from the centre. The huge value rules out a side parallel to dir.
      float sx = dir.x != 0 ? (r.width / 2) / std::fabs(dir.x) : 1e9f;
      float sy = dir.y != 0 ? (r.height / 2) / std::fabs(dir.y) : 1e9f;
      float s = std::min(sx, sy);
      Vec2 p = c + dir * s;
      d.vertices.push_back({m.Apply(p), color, uvOf(p)});
      // Vertex 0 is the centre, so rim point i is vertex i + 1, and the first rim point has no
      // earlier one to join.
      if (i > 0) d.indices.insert(d.indices.end(), {0, i, i + 1});
    }
    return;
  }
  // Otherwise one quad: the whole rect, or the filled part of it.
  Rect part = r;
  if (fillMethod == 1 || fillMethod == 2) {
    if (fillMethod == 1) {
      part.width = r.width * f;
      // Origin 1 keeps the far edge fixed: width 200 at 0.25 starts 150 in and shows u from 0.75
      // to 1.
      if (fillOrigin == 1) part.x = r.x + r.width - part.width;
    } else {
      part.height = r.height * f;
      if (fillOrigin == 1) part.y = r.y + r.height - part.height;
    }
    if (part.width <= 0 || part.height <= 0) return;
  }
  DrawItem& d = NewMesh(out, texture);
  Vec2 corners[4] = {{part.x, part.y}, {part.x + part.width, part.y}, {part.x + part.width, part.y + part.height},
                     {part.x, part.y + part.height}};
  d.vertices.reserve(4);  // every sprite and image comes here each frame
  for (Vec2 p : corners) d.vertices.push_back({m.Apply(p), color, uvOf(p)});
  d.indices = {0, 1, 2, 0, 2, 3};
}

void Polygon(DrawItems& out, const std::vector<Vec2>& pts, const Affine2& m, Color color) {
  if (pts.size() < 3) return;
  DrawItem& d = NewMesh(out, {});
  for (Vec2 p : pts) d.vertices.push_back({m.Apply(p), color, {0, 0}});
  // Ear clipping on the local points (screen mapping may mirror them).
  std::vector<int> idx(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) idx[i] = static_cast<int>(i);
  float area = 0;
  for (size_t i = 0; i < pts.size(); ++i) area += Cross({0, 0}, pts[i], pts[(i + 1) % pts.size()]);
  // The sum is twice the signed area. A clockwise ring is reversed so that convex corners give a
  // positive Cross below; the vertices themselves stay in the caller's order.
  if (area < 0) std::reverse(idx.begin(), idx.end());
  int guard = static_cast<int>(idx.size()) * static_cast<int>(idx.size());
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
      // A reflex or straight corner cannot be an ear.
      if (Cross(pts[a], pts[b], pts[c]) <= 0) continue;
      bool inside = false;
      for (int k : idx)
        if (k != a && k != b && k != c && PointInTriangle(pts[k], pts[a], pts[b], pts[c])) { inside = true; break; }
      // Another remaining point in or on the triangle means that cutting here could cover area
      // outside the polygon.
      if (inside) continue;
      d.indices.insert(d.indices.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate: fall back to a fan of what is left
  }
  // Normally three points are left and this adds the last triangle; a three-point polygon comes
  // straight here.
  for (size_t i = 1; i + 1 < idx.size(); ++i) d.indices.insert(d.indices.end(), {idx[0], idx[i], idx[i + 1]});
}

void Outline(DrawItems& out, const std::vector<Vec2>& pts, const Affine2& m, Color color, float width,
             bool closed) {
  if (pts.size() < 2 || width <= 0) return;
  DrawItem& d = NewMesh(out, {});
  // A closed line has one more segment, from the last point back to the first.
  size_t n = pts.size(), segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % n];
    Vec2 dir = b - a;
    float len = dir.Length();
    // Repeated points give no direction, and the normal below would divide by zero.
    if (len <= 0) continue;
    // Half the width to each side: from (0,0) to (10,0) with width 2 the normal is (0,1), so the
    // quad spans y from -1 to 1.
    Vec2 nrm{-dir.y / len * width / 2, dir.x / len * width / 2};
    int base = static_cast<int>(d.vertices.size());
    for (Vec2 p : {a + nrm, b + nrm, b - nrm, a - nrm}) d.vertices.push_back({m.Apply(p), color, {0, 0}});
    d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Round joints hide the gaps between segments; every joint is the same
  // circle moved to its point, so it is built once.
  const std::vector<Vec2> joint = CirclePoints({0, 0}, width / 2, 10);
  for (size_t i = 0; i < n; ++i) {
    // The ends of an open line get no joint and stay cut square.
    if (!closed && (i == 0 || i == n - 1)) continue;
    int base = static_cast<int>(d.vertices.size());
    d.vertices.push_back({m.Apply(pts[i]), color, {0, 0}});
    for (Vec2 p : joint) d.vertices.push_back({m.Apply(pts[i] + p), color, {0, 0}});
    // The 10 must match the segment count given to CirclePoints for the joint; the modulo closes
    // the circle.
    for (int k = 0; k < 10; ++k) d.indices.insert(d.indices.end(), {base, base + 1 + k, base + 1 + (k + 1) % 10});
  }
}

void TextBox(DrawItems& out, const std::string& text, const Font& font, float fontSize, Color color,
             bool rtl, TextAlign align, Vec2 box, const Affine2& m) {
  if (text.empty() || color.a <= 0) return;
  DrawItem& d = out.Add();
  d.kind = DrawItem::Kind::Text;
  d.text = text;
  d.font = font;
  d.fontSize = fontSize;
  d.color = color;
  d.rtl = rtl;
  d.align = align;
  d.box = box;
  d.transform = m;
}

// Counterclockwise from the rightmost point. The first point is not repeated at the end, so users
// close the ring themselves.
std::vector<Vec2> CirclePoints(Vec2 c, float r, int segments) {
  std::vector<Vec2> pts;
  pts.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / segments;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return pts;
}

std::vector<Vec2> RoundedRectPoints(Rect r, float radius, int cornerSegments) {
  // Caps the radius at half the shorter side, so corners never overlap: a 4 by 2 rect asking for 3
  // gets 1.
  radius = std::min({radius, r.width / 2, r.height / 2});
  if (radius <= 0) return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  std::vector<Vec2> pts;
  // Bottom right first, then counterclockwise, to match the start angles of -90, 0, 90 and 180
  // degrees below.
  Vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                     {r.x + r.width - radius, r.y + r.height - radius},
                     {r.x + radius, r.y + r.height - radius},
                     {r.x + radius, r.y + radius}};
  for (int c = 0; c < 4; ++c) {
    float start = -kPi / 2 + c * kPi / 2;
    // Both ends of each arc are included, so joining consecutive points also forms the straight
    // sides.
    for (int i = 0; i <= cornerSegments; ++i) {
      float a = start + (kPi / 2) * static_cast<float>(i) / cornerSegments;
      pts.push_back({centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)});
    }
  }
  return pts;
}

}  // namespace kudak::draw

namespace kudak {

// A field added to DrawItem must be reset here too, or a reused item would carry its value over
// from an earlier frame.
void DrawItem::Reset() {
  kind = Kind::Mesh;
  texture = {};
  vertices.clear();
  indices.clear();
  text.clear();
  font = {};
  fontSize = 36;
  color = {};
  rtl = false;
  align = TextAlign::Center;
  box = {400, 100};
  transform = {};
  missingPicture = false;
}

DrawItem& DrawItems::Add() {
  if (size_ == items_.size()) items_.emplace_back();
  else items_[size_].Reset();
  return items_[size_++];
}

void DrawItems::Clear() {
  for (size_t i = 0; i < size_; ++i) {
    items_[i].texture = {};
    items_[i].font = {};
  }
  size_ = 0;
}

// The item must not belong to this list, since Add() may move the storage it refers to.
void DrawItems::Take(DrawItem& item) {
  DrawItem& slot = Add();
  std::swap(slot, item);
}

bool DrawItems::operator==(const DrawItems& o) const {
  if (size_ != o.size_) return false;
  for (size_t i = 0; i < size_; ++i)
    if (!(items_[i] == o.items_[i])) return false;
  return true;
}

}  // namespace kudak

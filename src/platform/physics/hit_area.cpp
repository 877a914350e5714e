/*
 * Checks the values of box, circle and polygon areas and answers point and contact queries with
 * them. A point query carries the world point back into local space and tests it there, while the
 * contact path carries the local shape out through the world matrix using the shape2d functions.
 * Both check the values first, so an unusable one yields an empty area instead of reaching the
 * geometry. Enabling an area registers it with Physics2D and disabling it removes it.
 */
#include "platform/physics/hit_area.h"

#include <cmath>
#include <string>

#include "platform/physics/detail/shape2d.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/physics2d.h"
#include "platform/core/world.h"

namespace kudak {

// ---------------------------------------------------------------- Collider2D

bool Collider2D::OffsetUsable() const {
  if (std::isfinite(offset.x) && std::isfinite(offset.y)) return true;
  WarnOnce("offset is not finite; the area is empty");
  return false;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  if (!OffsetUsable()) return false;
  Affine2 m = detail::FastWorldMatrix(object());
  // A flattened transform has no usable inverse, so this must come before Inverse().
  if (std::fabs(m.a * m.d - m.b * m.c) < detail::kMinDeterminant) return false;
  // The offset is local, so it comes off after the inverse: with the object at (10,0), scale 2 and
  // offset (1,0), world point (12,0) becomes (1,0), then (0,0), the shape's centre.
  return ContainsLocal(m.Inverse().Apply(worldPoint) - offset);
}

// A disabled body is passed over and the search goes on upwards. On one object the first enabled
// body in component order wins.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (const Object* o = &object(); o; o = o->parent()) {
    for (auto& c : o->components())
      if (auto* body = dynamic_cast<Rigidbody2D*>(c.get()); body && body->enabled()) return body;
  }
  return nullptr;
}

void Collider2D::Fields(FieldVisitor& v) {
  v("offset", offset);
  v("isTrigger", isTrigger);
}

void Collider2D::OnEnable() { world().System<Physics2D>().Register(*this); }

void Collider2D::OnDisable() {
  // The lookup can yield null, in which case there is no list to leave.
  if (auto* physics = world().FindSystem<Physics2D>()) physics->Unregister(*this);
}

// One flag serves the whole area: once a bad offset is logged, a negative size is still corrected
// but no longer reported. It is mutable because const queries set it.
void Collider2D::WarnOnce(std::string_view problem) const {
  if (warned_) return;
  warned_ = true;
  Log::Warning(std::string(TypeName()) + " on " + object().Path() + ": " + std::string(problem));
}

float Collider2D::BadExtent(float v, std::string_view field) const {
  // Tested before the sign, so negative infinity becomes 0 and not infinity.
  if (!std::isfinite(v)) {
    WarnOnce(std::string(field) + " is not finite; the area is empty");
    return 0;
  }
  if (v < 0) {
    WarnOnce(std::string(field) + " is negative; using its absolute value");
    return -v;
  }
  return v;
}

// ---------------------------------------------------------------- shapes

void BoxCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("size", size);
}

bool BoxCollider2D::ContainsLocal(Vec2 p) const {
  float hx = Extent(size.x, "size") * 0.5f, hy = Extent(size.y, "size") * 0.5f;
  // Without the checks for positive halves, a zero-sized box would still contain its own centre.
  return hx > 0 && hy > 0 && std::fabs(p.x) <= hx && std::fabs(p.y) <= hy;
}

bool BoxCollider2D::WorldBounds(const Affine2& world, detail::Bounds& out) const {
  return OffsetUsable() && detail::BoxBounds(world, offset, {Extent(size.x, "size"), Extent(size.y, "size")}, out);
}

detail::WorldShape BoxCollider2D::BuildWorldShape(const Affine2& world, std::vector<Vec2>& pool) const {
  // The default shape has kind None, and the pool is left unchanged.
  if (!OffsetUsable()) return {};
  return detail::MakeBox(world, offset, {Extent(size.x, "size"), Extent(size.y, "size")}, pool);
}

void CircleCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("radius", radius);
}

bool CircleCollider2D::ContainsLocal(Vec2 p) const {
  float r = Extent(radius, "radius");
  return r > 0 && p.x * p.x + p.y * p.y <= r * r;
}

bool CircleCollider2D::WorldBounds(const Affine2& world, detail::Bounds& out) const {
  return OffsetUsable() && detail::CircleBounds(world, offset, Extent(radius, "radius"), out);
}

detail::WorldShape CircleCollider2D::BuildWorldShape(const Affine2& world, std::vector<Vec2>& /*pool*/) const {
  if (!OffsetUsable()) return {};
  return detail::MakeCircle(world, offset, Extent(radius, "radius"));
}

void PolygonCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("points", points);
}

bool PolygonCollider2D::Usable() const {
  if (points.size() < 3) {
    WarnOnce("needs at least 3 points; the area is empty");
    return false;
  }
  // A NaN would break the ordering that the hull's sort relies on.
  for (Vec2 p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      WarnOnce("a point is not finite; the area is empty");
      return false;
    }
  }
  return true;
}

// The offset needs no check here, as OverlapPoint has already made it.
bool PolygonCollider2D::ContainsLocal(Vec2 p) const { return Usable() && detail::PolygonContains(points, p); }

bool PolygonCollider2D::WorldBounds(const Affine2& world, detail::Bounds& out) const {
  return OffsetUsable() && Usable() && detail::PolygonBounds(world, offset, points, out);
}

detail::WorldShape PolygonCollider2D::BuildWorldShape(const Affine2& world, std::vector<Vec2>& pool) const {
  if (!OffsetUsable() || !Usable()) return {};
  return detail::MakePolygon(world, offset, points, pool);
}

// The centre of the bounds can lie outside a concave area: an L with arms 4 long and 1 thick from
// (0,0) gives (2,2), which is in neither arm. `out` is unchanged on failure.
bool Collider2D::WorldCentre(Vec2& out) const {
  detail::Bounds b;
  if (!WorldBounds(object().WorldMatrix(), b)) return false;
  out = {(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2};
  return true;
}

}  // namespace kudak

// 2D hit areas: boxes, circles and polygons that touches are tested against
// and that report contacts (physics2d.h). An area lives in its object's
// local space and follows the object's world transform, non-uniform scale
// and parents' rotation included, so a circle under uneven scale is an
// ellipse. Its hit layer is its object's layer (Object::layer()).
//
// An area takes part in hit tests and contacts only while it is active and
// enabled: SetEnabled(false) switches it off, hiding its object does too.
// Areas register with the world's Physics2D on enable and leave it on
// disable; the system holds Refs to them, never ownership.
//
// Bad values (a negative size or radius, a polygon of fewer than three
// points, anything not finite) are logged once per area; a negative extent
// is read as its absolute value, anything else makes an empty area.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kudak {

class Rigidbody2D;
namespace detail {
struct WorldShape;
struct Bounds;
// A component's position in Physics2D's lists; a copy starts unregistered.
struct RegistryIndex {
  int index = -1;
  RegistryIndex() = default;
  RegistryIndex(const RegistryIndex&) {}
  RegistryIndex& operator=(const RegistryIndex&) { return *this; }
};
}  // namespace detail

class Collider2D : public Component {
 public:
  Vec2 offset{};  // local, added to the shape's own coordinates
  // Carried for scenes; with no collision response, triggers and solid
  // areas report contacts alike.
  bool isTrigger = false;

  // Whether `worldPoint` lies inside the area as its object is placed now.
  // Exact for every shape, concave polygons included; ignores enabled state.
  bool OverlapPoint(Vec2 worldPoint) const;

  // The nearest enabled Rigidbody2D on this object or an ancestor.
  Rigidbody2D* attachedRigidbody() const;

  // The centre of the area's world bounds; false when the area is empty.
  // Where a scripted tap on the object lands.
  bool WorldCentre(Vec2& out) const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // For Physics2D's contact pass, given the object's world matrix: the
  // world bounds (false when the area is empty), and the shape itself with
  // its vertices appended to `pool`, built only for areas whose bounds meet.
  virtual bool WorldBounds(const Affine2& world, detail::Bounds& out) const = 0;
  virtual detail::WorldShape BuildWorldShape(const Affine2& world, std::vector<Vec2>& pool) const = 0;

 protected:
  // `p` in the object's local space, `offset` already removed.
  virtual bool ContainsLocal(Vec2 p) const = 0;
  // Logs `problem` the first time this area meets it.
  void WarnOnce(std::string_view problem) const;
  // A usable extent: |v| (logged when negative), 0 when not finite.
  float Extent(float v, std::string_view field) const { return v >= 0 && std::isfinite(v) ? v : BadExtent(v, field); }
  bool OffsetUsable() const;

 private:
  friend class Physics2D;
  float BadExtent(float v, std::string_view field) const;
  detail::RegistryIndex registryIndex_;
  mutable bool warned_ = false;
};

class BoxCollider2D : public Collider2D {
  KUDAK_COMPONENT(BoxCollider2D)
  Vec2 size{1, 1};

  void Fields(FieldVisitor& v) override;
  bool WorldBounds(const Affine2& world, detail::Bounds& out) const override;
  detail::WorldShape BuildWorldShape(const Affine2& world, std::vector<Vec2>& pool) const override;

 protected:
  bool ContainsLocal(Vec2 p) const override;
};

class CircleCollider2D : public Collider2D {
  KUDAK_COMPONENT(CircleCollider2D)
  float radius = 0.5f;

  void Fields(FieldVisitor& v) override;
  bool WorldBounds(const Affine2& world, detail::Bounds& out) const override;
  detail::WorldShape BuildWorldShape(const Affine2& world, std::vector<Vec2>& pool) const override;

 protected:
  bool ContainsLocal(Vec2 p) const override;
};

// Points in order around the outline, either winding. Point tests follow
// the outline exactly; contacts use its convex hull.
class PolygonCollider2D : public Collider2D {
  KUDAK_COMPONENT(PolygonCollider2D)
  std::vector<Vec2> points;

  void Fields(FieldVisitor& v) override;
  bool WorldBounds(const Affine2& world, detail::Bounds& out) const override;
  detail::WorldShape BuildWorldShape(const Affine2& world, std::vector<Vec2>& pool) const override;

 protected:
  bool ContainsLocal(Vec2 p) const override;

 private:
  bool Usable() const;
};

}  // namespace kudak

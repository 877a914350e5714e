// 2D bodies on Box2D and the world's hit-area system: point hit tests,
// gravity for falling objects, and contact events between areas.
//
// There is no collision response: bodies pass through each other and only
// report contacts. The games need falling objects that stop when their code
// says so (by switching the body to Static or Kinematic) and nothing more.
//
// Each frame, in Physics2D's BeginFrame (before components' Update):
//   1. Box2D moves the bodies (detail/body_world.h): every simulated Dynamic
//      body gains gravity * gravityScale * dt of velocity, then moves by
//      velocity * dt; Kinematic bodies move by their velocity without
//      gravity; Static bodies stay put. An object the game moved since is
//      moved in Box2D too, so drags and tweens carry bodies and areas along;
//   2. pairs of active areas that overlap now and did not last frame get
//      OnContactBegin(mine, other) on every active component of both areas'
//      objects, and pairs that stopped overlapping get OnContactEnd. A pair
//      counts only when at least one area has a simulated body (on its
//      object or an ancestor) and the two are not on the same body or object.
//      Events go out in a fixed order (by the areas' creation), ends first.
// An area switched off or hidden while touching ends its contacts; one that
// is destroyed ends them silently (there is nothing left to name). Pairs
// are tested exactly, except that a concave polygon counts as its convex
// hull and a circle under uneven scale as a 32-sided ellipse.
//
// Point hit tests do not go through Box2D: they read the transforms at the
// call and follow concave outlines exactly (hit_area.h).
//
// Cost: with no simulated body the frame does nothing. Otherwise an area's
// fixtures are rebuilt only when its shape or its place on its body
// changes; Box2D's broad phase keeps the pairs to test few.
//
// Owned by the world (world.System<Physics2D>()). It keeps Refs to the
// areas and bodies that are enabled; they register themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/hit_area.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace kudak {

class Rigidbody2D : public Component {
  KUDAK_COMPONENT(Rigidbody2D)
  enum class BodyType : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };

  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1;
  Vec2 velocity{};  // world units per second
  // Off: the body stands still and does not make its areas report contacts.
  // A disabled body behaves the same.
  bool simulated = true;

  // Switching to Static also stops the body, so a later switch to
  // Kinematic does not carry the fall on.
  void SetBodyType(BodyType type);

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics2D;
  detail::RegistryIndex registryIndex_;
  bool warned_ = false;
};

namespace detail {
struct PhysicsState;
}

class Physics2D : public WorldSystem {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  explicit Physics2D(World& world);
  ~Physics2D() override;

  // After systems of default priority (input among them), so a tap is
  // tested against what was drawn last frame, before this frame's fall.
  int Priority() const override { return 100; }

  // The world's gravity in units per second squared; (0, -9.81) by default.
  Vec2 gravity() const { return gravity_; }
  void SetGravity(Vec2 g);

  // The topmost active area under `worldPoint` on any layer in `layerMask`
  // (bit i for layer i, World::LayerMask): highest draw order first
  // (SortKeyOf the area's object), then the most recently created area.
  // nullptr when there is none. The pointer is valid for this frame only;
  // keep a Ref<Collider2D> to hold on to it. Transforms are read at the
  // call, so an object moved earlier in the frame is tested where it is now.
  // Costs one walk up the parents per area on the mask; allocates nothing.
  Collider2D* OverlapPoint(Vec2 worldPoint, uint32_t layerMask = kAllLayers);
  // Every such area, topmost first, into `out` (cleared first; pass the
  // same vector each frame to avoid allocating).
  void OverlapPointAll(Vec2 worldPoint, uint32_t layerMask, std::vector<Collider2D*>& out);
  std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint, uint32_t layerMask = kAllLayers);

  // Whether the two areas were overlapping at the last contact pass (that
  // is, they have had a begin and no end yet).
  bool IsTouching(const Collider2D& a, const Collider2D& b) const;
  size_t ContactCount() const;

  size_t AreaCount() const { return areas_.size(); }

  void BeginFrame() override;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  void Register(Collider2D& area);
  void Unregister(Collider2D& area);
  void Register(Rigidbody2D& body);
  void Unregister(Rigidbody2D& body);

  void Simulate();
  void UpdateContacts();
  void Deliver();

  Vec2 gravity_{0, -9.81f};
  std::vector<Ref<Collider2D>> areas_;
  std::vector<Ref<Rigidbody2D>> bodies_;
  // Buffers reused every frame, so a frame allocates nothing once grown.
  std::unique_ptr<detail::PhysicsState> state_;
};

}  // namespace kudak

/*
 * Turns the pointer events of one finger into angle steps about a pivot. OnPressed claims a finger
 * that Hits accepts, and finger_ holds its id until release or OnDisable. Moves and the release go
 * through Follow, which compares the new angle with lastAngle_ and raises `rotated`; the release
 * then raises `turnEnded`.
 */
#include "platform/gesture/pinned_rotation_gesture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/hit_area.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_taps.h"

namespace kudak {
namespace {

// Nearer than this (world units) the finger's angle jumps with every pixel.
constexpr float kDeadRadius = 0.05f;

}  // namespace

void PinnedRotationGesture::Fields(FieldVisitor& v) { v("pivot", pivot); }

void PinnedRotationGesture::OnEnable() {
  Input& in = world().System<Input>();
  // The subscriptions gathered in input_ capture this, so OnDisable must clear them.
  input_ += in.pointersPressed.Add([this](const std::vector<Pointer>& ps) { OnPressed(ps); });
  input_ += in.pointersUpdated.Add([this](const std::vector<Pointer>& ps) { OnMoved(ps); });
  input_ += in.pointersReleased.Add([this](const std::vector<Pointer>& ps) { OnReleased(ps); });
}

void PinnedRotationGesture::OnDisable() {
  input_.Clear();
  finger_ = -1;
  hasAngle_ = false;
}

Vec2 PinnedRotationGesture::PivotPosition() const {
  if (Object* p = pivot.Get()) return p->position().xy();
  return object().position().xy();
}

float PinnedRotationGesture::AngleDelta(float from, float to) {
  // From 170 to -170 the difference is -340, which becomes 20: the short way across the seam.
  // Exactly -180 becomes 180.
  float d = std::fmod(to - from, 360.0f);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

bool PinnedRotationGesture::Hits(Vec2 screen) const {
  if (world().System<UiTaps>().RaycastUi(screen)) return false;
  Collider2D* top = world().System<Physics2D>().OverlapPoint(ScreenToWorldPoint(world(), screen));
  if (!top) return false;
  const Object& hit = top->object();
  return &hit == &object() || hit.IsChildOf(object());
}

bool PinnedRotationGesture::AngleAt(Vec2 screen, float& degrees) const {
  const Vec2 p = ScreenToWorldPoint(world(), screen);
  const Vec2 c = PivotPosition();
  const float dx = p.x - c.x, dy = p.y - c.y;
  if (std::hypot(dx, dy) < kDeadRadius) return false;
  degrees = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
  return true;
}

void PinnedRotationGesture::OnPressed(const std::vector<Pointer>& pointers) {
  if (finger_ >= 0) return;
  for (const Pointer& p : pointers) {
    if (!Hits(p.position)) continue;
    finger_ = p.id;
    // A press right on the pivot still claims the finger but has no angle; Follow then takes its
    // first usable angle as the base and reports no step.
    hasAngle_ = AngleAt(p.position, lastAngle_);
    return;
  }
}

void PinnedRotationGesture::Follow(Vec2 screen) {
  float now = 0;
  if (!AngleAt(screen, now)) return;  // keep the last angle: leaving the pivot must not jump
  if (!hasAngle_) {
    lastAngle_ = now;
    hasAngle_ = true;
    return;
  }
  const float delta = AngleDelta(lastAngle_, now);
  // Stored before the handlers run, so nothing here writes to the state after a handler has
  // switched the gesture off.
  lastAngle_ = now;
  if (delta != 0) rotated.Invoke(delta);
}

void PinnedRotationGesture::OnMoved(const std::vector<Pointer>& pointers) {
  auto p = std::ranges::find_if(pointers, [this](const Pointer& q) { return q.id == finger_; });
  // The id test is needed because finger_ is -1 when no finger is held.
  if (finger_ >= 0 && p != pointers.end()) Follow(p->position);
}

void PinnedRotationGesture::OnReleased(const std::vector<Pointer>& pointers) {
  auto p = std::ranges::find_if(pointers, [this](const Pointer& q) { return q.id == finger_; });
  if (finger_ < 0 || p == pointers.end()) return;
  Follow(p->position);  // where it let go counts
  // A handler of `rotated` may have switched us off, which ends the turn unreported.
  if (finger_ < 0) return;
  // Cleared before the event, so handlers of `turnEnded` already see turning() as false.
  finger_ = -1;
  hasAngle_ = false;
  turnEnded.Invoke();
}

}  // namespace kudak

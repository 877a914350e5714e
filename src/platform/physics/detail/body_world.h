// Physics2D's Box2D world: one b2Body per usable Rigidbody2D and one static
// b2Body per area without a body, every area a set of sensor fixtures on
// its body. Box2D integrates the bodies and finds the overlapping pairs;
// this file is the only one that includes Box2D.
//
// Every frame, Physics2D hands over the live bodies and areas; Step then
//   1. mirrors them: a body the game moved (a drag, a tween) is moved in
//      Box2D too, an area whose shape or place on its body changed gets new
//      fixtures, proxies of bodies and areas that went are destroyed;
//   2. steps Box2D by dt (semi-implicit Euler, as Box2D integrates) and
//      writes the new positions and velocities back to the objects;
//   3. lets Box2D update its contacts at the new positions (a step of 0)
//      and lists the touching area pairs.
// Every body is dynamic inside Box2D, even a Static or Kinematic one (with
// no gravity and the velocity set each step), so that any simulated body
// makes contacts with any area, as the engine has always counted them; a
// body that is not simulated is a Box2D static body. All fixtures are
// sensors with no skin, so there is no collision response and touching
// means overlapping exactly.
//
// Box2D caps a body's travel at 2 units a step (120 units a second at 60
// frames; the screen is 19.2 units wide).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kudak {
class Collider2D;
class Object;
class Rigidbody2D;
}  // namespace kudak

namespace kudak::detail {

struct BodyInput {
  Rigidbody2D* body;
  bool simulated;  // simulated and of a known type
};

struct AreaInput {
  Collider2D* area;
  Rigidbody2D* body;  // the nearest live body on its object or an ancestor, or nullptr
};

struct TouchingPair {
  uint64_t a, b;  // creation serials, a < b
  Ref<Collider2D> ra, rb;
};

class BodyWorld {
 public:
  BodyWorld();
  ~BodyWorld();
  BodyWorld(const BodyWorld&) = delete;
  BodyWorld& operator=(const BodyWorld&) = delete;

  void SetGravity(Vec2 g);
  // `bodies` and `areas` hold only live components (pointers valid for the
  // call). Appends the touching pairs to `out`, unsorted, each once.
  void Step(float dt, const std::vector<BodyInput>& bodies, const std::vector<AreaInput>& areas,
            std::vector<TouchingPair>& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kudak::detail

/*
 * Keeps lists of the enabled areas and bodies, answers point queries from them, and turns each
 * frame's overlaps into begin and end events. Components add and remove themselves, and each
 * stores its own slot in the list, so the slot and the list must change together. A frame runs in
 * a fixed order: Simulate fills the touching list, UpdateContacts compares it with the pairs kept
 * from the last pass, and Deliver calls the handlers. Point queries walk the area list directly
 * and need no simulation step. The buffers in PhysicsState carry data between these steps, and
 * only its previous list has meaning from one frame to the next.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/detail/body_world.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/sort_key.h"

namespace kudak {

namespace detail {

// A pair of areas by creation serial, lower first, so a frame's pairs sort
// into a fixed order and two frames' lists merge in one pass.
struct ContactPair {
  // Sorting and comparing use the serials alone. The Refs are carried along so that an end event
  // can still look for areas that may have gone since the pair was recorded.
  uint64_t a, b;
  Ref<Collider2D> ra, rb;
  bool operator<(const ContactPair& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool SameAs(const ContactPair& o) const { return a == o.a && b == o.b; }
};

// Holds a raw pointer, so a Hit is good only within the query that made it.
struct Hit {
  Collider2D* area;
  SortKey key;
  uint64_t serial;
  // Topmost first: higher draw order, then the newer area.
  bool Above(const Hit& o) const { return key != o.key ? key > o.key : serial > o.serial; }
};

// After UpdateContacts, previous holds the pairs touching now and current holds the older list,
// which is cleared on the next pass. The other lists are refilled by the step that uses them.
struct PhysicsState {
  BodyWorld bodyWorld;
  std::vector<BodyInput> bodies;
  std::vector<AreaInput> areas;
  std::vector<std::pair<const Object*, Rigidbody2D*>> bodyByObject;
  std::vector<TouchingPair> touching;
  std::vector<ContactPair> previous, current, begins, ends;
  std::vector<Hit> hits;
};

}  // namespace detail

namespace {

// The enum's fields are public and can hold a number outside the named values, so the number
// itself is checked.
bool ValidBodyType(Rigidbody2D::BodyType t) {
  auto v = static_cast<int32_t>(t);
  return v >= 0 && v <= 2;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Areas a hit test or the contact pass may see: active, enabled, not on an
// object that goes at the end of this frame.
bool Live(const Collider2D& area) { return area.isActiveAndEnabled() && !area.object().destroyQueued(); }

// The range check comes before the shift because shifting a 32-bit value by a negative count or by
// 32 and more is undefined. Layer 3 tests bit 8, so a mask of 8 or 12 accepts it and a mask of 4
// does not.
bool OnLayers(const Object& o, uint32_t mask) {
  int layer = o.layer();
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// Delivers one side of a contact event: every active component of `mine`'s
// object hears about it. Handlers may switch things off or destroy them, so
// everything is resolved again before each call.
template <class Fn>
void Send(const Ref<Collider2D>& mine, const Ref<Collider2D>& other, Fn call) {
  Collider2D* m = mine.Get();
  if (!m || !other.Get()) return;
  Ref<Object> owner = m->objectRef();
  size_t n = m->object().components().size();  // components added by a handler wait for the next event
  for (size_t i = 0; i < n; ++i) {
    Object* o = owner.Get();
    m = mine.Get();
    Collider2D* oth = other.Get();
    // A handler may have shortened the component list, so the index is checked again along with
    // the three Refs; delivery for this side then stops.
    if (!o || !m || !oth || i >= o->components().size()) return;
    Component* c = o->components()[i].get();
    if (c->isActiveAndEnabled()) call(*c, *m, *oth);
  }
}

}  // namespace

// ---------------------------------------------------------------- Rigidbody2D

void Rigidbody2D::SetBodyType(BodyType type) {
  bodyType = type;
  if (type == BodyType::Static) velocity = {};
}

void Rigidbody2D::Fields(FieldVisitor& v) {
  v("bodyType", bodyType);
  v("gravityScale", gravityScale);
  v("velocity", velocity);
  v("simulated", simulated);
}

void Rigidbody2D::OnEnable() { world().System<Physics2D>().Register(*this); }

// Uses FindSystem and accepts null, so disabling a body does nothing more when there is no physics
// system to leave.
void Rigidbody2D::OnDisable() {
  if (auto* physics = world().FindSystem<Physics2D>()) physics->Unregister(*this);
}

// ---------------------------------------------------------------- Physics2D

Physics2D::Physics2D(World& world) : WorldSystem(world), state_(std::make_unique<detail::PhysicsState>()) {}

// Defined here because unique_ptr needs the complete PhysicsState to delete it, and the header
// only declares that type.
Physics2D::~Physics2D() = default;

void Physics2D::SetGravity(Vec2 g) {
  if (!Finite(g)) {
    Log::Error("Physics2D: gravity must be finite; keeping the previous value");
    return;
  }
  gravity_ = g;
  state_->bodyWorld.SetGravity(g);
}

// An index of 0 or more means already listed, so a second call adds no duplicate.
void Physics2D::Register(Collider2D& area) {
  if (area.registryIndex_.index >= 0) return;
  area.registryIndex_.index = static_cast<int>(areas_.size());
  areas_.emplace_back(&area);
}

// The slot is touched only if it still holds this area's serial; a stale index therefore cannot
// remove another area. With five areas, removing slot 1 copies slot 4 into it, shrinks the list to
// four and gives the moved area index 1. Removing the last one leaves nothing to renumber.
void Physics2D::Unregister(Collider2D& area) {
  int i = area.registryIndex_.index;
  area.registryIndex_.index = -1;
  if (i < 0 || i >= static_cast<int>(areas_.size()) || areas_[i].RawSerial() != area.Serial()) return;
  // Order in the list does not matter: results are sorted by draw order and
  // creation, so a swap with the last keeps removal O(1).
  areas_[i] = areas_.back();
  areas_.pop_back();
  if (i < static_cast<int>(areas_.size()))
    if (Collider2D* moved = areas_[i].Get()) moved->registryIndex_.index = i;
}

void Physics2D::Register(Rigidbody2D& body) {
  if (body.registryIndex_.index >= 0) return;
  body.registryIndex_.index = static_cast<int>(bodies_.size());
  bodies_.emplace_back(&body);
}

// Erasing shifts every later body down by one, so their stored indices are rewritten from the gap
// onward: removing slot 1 of four turns slots 2 and 3 into 1 and 2.
void Physics2D::Unregister(Rigidbody2D& body) {
  int i = body.registryIndex_.index;
  body.registryIndex_.index = -1;
  if (i < 0 || i >= static_cast<int>(bodies_.size()) || bodies_[i].RawSerial() != body.Serial()) return;
  // Bodies keep their order: integration runs in registration order.
  bodies_.erase(bodies_.begin() + i);
  for (size_t k = i; k < bodies_.size(); ++k)
    if (Rigidbody2D* b = bodies_[k].Get()) b->registryIndex_.index = static_cast<int>(k);
}

// ---------------------------------------------------------------- hit tests

Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint, uint32_t layerMask) {
  detail::Hit best{nullptr, {}, 0};
  for (const Ref<Collider2D>& ref : areas_) {
    Collider2D* a = ref.Get();
    // The layer test comes first and the outline test last, so the shape is examined only for
    // areas that pass all the other checks.
    if (!a || !OnLayers(a->object(), layerMask) || !Live(*a) || !a->OverlapPoint(worldPoint)) continue;
    detail::Hit h{a, SortKeyOf(a->object()), a->Serial()};
    if (!best.area || h.Above(best)) best = h;
  }
  return best.area;
}

void Physics2D::OverlapPointAll(Vec2 worldPoint, uint32_t layerMask, std::vector<Collider2D*>& out) {
  out.clear();
  // The hits buffer is shared state that keeps its capacity between calls; it is cleared first
  // because its old pointers may be dead.
  auto& hits = state_->hits;
  hits.clear();
  for (const Ref<Collider2D>& ref : areas_) {
    Collider2D* a = ref.Get();
    if (!a || !OnLayers(a->object(), layerMask) || !Live(*a) || !a->OverlapPoint(worldPoint)) continue;
    hits.push_back({a, SortKeyOf(a->object()), a->Serial()});
  }
  std::sort(hits.begin(), hits.end(), [](const detail::Hit& x, const detail::Hit& y) { return x.Above(y); });
  for (const detail::Hit& h : hits) out.push_back(h.area);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 worldPoint, uint32_t layerMask) {
  std::vector<Collider2D*> out;
  OverlapPointAll(worldPoint, layerMask, out);
  return out;
}

// ---------------------------------------------------------------- frame

void Physics2D::BeginFrame() {
  Simulate();
  UpdateContacts();
  Deliver();
}

void Physics2D::Simulate() {
  detail::PhysicsState& st = *state_;
  st.bodies.clear();
  st.areas.clear();
  // Cleared before the early return below, so when the last simulated body goes, UpdateContacts
  // sees no touching pairs and ends all the previous ones.
  st.touching.clear();
  bool anySimulated = false;
  for (const Ref<Rigidbody2D>& ref : bodies_) {
    Rigidbody2D* b = ref.Get();
    if (!b || !b->isActiveAndEnabled() || b->object().destroyQueued()) continue;
    bool known = ValidBodyType(b->bodyType);
    // One flag covers both warnings, so a body logs at most one of them, while the resets below
    // still happen on every frame that needs them.
    if (!known && !b->warned_) {
      Log::Warning("Rigidbody2D on " + b->object().Path() + ": unknown bodyType " +
                   std::to_string(static_cast<int32_t>(b->bodyType)) + "; it stays put");
      b->warned_ = true;
    }
    if (known && (!Finite(b->velocity) || !std::isfinite(b->gravityScale))) {
      if (!b->warned_) Log::Warning("Rigidbody2D on " + b->object().Path() + ": velocity or gravityScale is not finite; reset to 0");
      b->warned_ = true;
      if (!Finite(b->velocity)) b->velocity = {};
      if (!std::isfinite(b->gravityScale)) b->gravityScale = 0;
    }
    bool simulated = b->simulated && known;
    // Code can write bodyType directly and bypass SetBodyType, so the velocity of a static body is
    // cleared here as well.
    if (simulated && b->bodyType == Rigidbody2D::BodyType::Static) b->velocity = {};
    // A body that is not simulated is still listed, so areas beneath it stay attached to it and
    // are not handed to a body further up.
    st.bodies.push_back({b, simulated});
    anySimulated = anySimulated || simulated;
  }
  // Without a simulated body nothing moves and no pair can count: most
  // scenes stop here, and Box2D keeps what it had until a body comes.
  if (!anySimulated) return;

  st.bodyByObject.clear();
  for (const detail::BodyInput& in : st.bodies) st.bodyByObject.emplace_back(&in.body->object(), in.body);
  // std::less gives a total order even for pointers to unrelated objects, which the plain operator
  // does not promise. The search below must use the same order.
  std::sort(st.bodyByObject.begin(), st.bodyByObject.end(),
            [](const auto& x, const auto& y) { return std::less<const Object*>()(x.first, y.first); });
  auto findBody = [&](const Object* o) -> Rigidbody2D* {
    auto it = std::lower_bound(st.bodyByObject.begin(), st.bodyByObject.end(), o,
                               [](const auto& e, const Object* key) { return std::less<const Object*>()(e.first, key); });
    return it != st.bodyByObject.end() && it->first == o ? it->second : nullptr;
  };
  for (const Ref<Collider2D>& ref : areas_) {
    Collider2D* a = ref.Get();
    if (!a || !Live(*a)) continue;
    Rigidbody2D* body = nullptr;
    // Starts at the area's own object and climbs, so the nearest body wins; the result is null
    // when no ancestor has one.
    for (const Object* o = &a->object(); o && !body; o = o->parent()) body = findBody(o);
    st.areas.push_back({a, body});
  }
  st.bodyWorld.Step(world().deltaTime(), st.bodies, st.areas, st.touching);
}

void Physics2D::UpdateContacts() {
  detail::PhysicsState& st = *state_;
  st.current.clear();
  for (const detail::TouchingPair& t : st.touching) st.current.push_back({t.a, t.b, t.ra, t.rb});
  std::sort(st.current.begin(), st.current.end());
  // An area of several fixtures touches another through more than one.
  st.current.erase(std::unique(st.current.begin(), st.current.end(),
                               [](const detail::ContactPair& x, const detail::ContactPair& y) { return x.SameAs(y); }),
                   st.current.end());

  st.begins.clear();
  st.ends.clear();
  size_t i = 0, j = 0;
  // Merges two sorted lists. With previous (1,2), (3,4) and current (1,2), (2,5), the shared pair
  // advances both sides, (2,5) becomes a begin and (3,4) an end. Both lists must be sorted and
  // current free of duplicates, or a lasting pair would be reported again.
  while (i < st.previous.size() || j < st.current.size()) {
    if (j == st.current.size() || (i < st.previous.size() && st.previous[i] < st.current[j])) {
      st.ends.push_back(st.previous[i++]);
    } else if (i == st.previous.size() || st.current[j] < st.previous[i]) {
      st.begins.push_back(st.current[j++]);
    } else {
      ++i;
      ++j;
    }
  }
  // Done before Deliver, so IsTouching called from a handler already gives the new state: true for
  // a pair that begins, false for one that ends.
  std::swap(st.previous, st.current);
}

void Physics2D::Deliver() {
  detail::PhysicsState& st = *state_;
  auto end = [](Component& c, Collider2D& mine, Collider2D& other) { c.OnContactEnd(mine, other); };
  auto begin = [](Component& c, Collider2D& mine, Collider2D& other) { c.OnContactBegin(mine, other); };
  // Loops over the finished lists rather than the registries, so handlers may enable or disable
  // areas and bodies without disturbing the iteration.
  for (const detail::ContactPair& p : st.ends) {
    Send(p.ra, p.rb, end);
    Send(p.rb, p.ra, end);
  }
  for (const detail::ContactPair& p : st.begins) {
    Send(p.ra, p.rb, begin);
    Send(p.rb, p.ra, begin);
  }
}

// The serials are put lower first to match the stored pairs, so the argument order does not
// matter. The empty Refs in the key are harmless because neither comparison reads them.
bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) const {
  uint64_t lo = std::min(a.Serial(), b.Serial()), hi = std::max(a.Serial(), b.Serial());
  detail::ContactPair key{lo, hi, {}, {}};
  const auto& pairs = state_->previous;
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
  return it != pairs.end() && it->SameAs(key);
}

size_t Physics2D::ContactCount() const { return state_->previous.size(); }

}  // namespace kudak

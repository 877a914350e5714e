#include "platform/physics/detail/body_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/object.h"
#include "platform/physics/detail/shape2d.h"
#include "platform/physics/hit_area.h"
#include "platform/physics/physics2d.h"

namespace kudak::detail {
namespace {

bool Finite(const Affine2& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.tx) &&
         std::isfinite(m.ty);
}

// Rounding moves an area's place on its body in the last bits as the body
// travels; only a real change rebuilds its fixtures.
bool Near(const Affine2& x, const Affine2& y) {
  auto close = [](float p, float q, float tolerance) { return std::fabs(p - q) <= tolerance; };
  return close(x.a, y.a, 1e-6f) && close(x.b, y.b, 1e-6f) && close(x.c, y.c, 1e-6f) && close(x.d, y.d, 1e-6f) &&
         close(x.tx, y.tx, 1e-5f) && close(x.ty, y.ty, 1e-5f);
}

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }

// Edges shorter than this have no usable normal: such a sliver touches nothing.
constexpr float kMinEdge = 1e-6f;

// A convex counter-clockwise piece as a Box2D polygon, filled directly:
// b2PolygonShape::Set welds close points and asserts on what is left.
bool MakePolygon(const Vec2* v, int n, b2PolygonShape& out) {
  Vec2 centroid{};
  for (int i = 0; i < n; ++i) {
    Vec2 e = v[(i + 1) % n] - v[i];
    float len = std::sqrt(e.x * e.x + e.y * e.y);
    if (!(len >= kMinEdge)) return false;
    out.m_vertices[i] = B2(v[i]);
    out.m_normals[i] = {e.y / len, -e.x / len};
    centroid = centroid + v[i];
  }
  out.m_count = n;
  out.m_centroid = B2(centroid * (1.0f / static_cast<float>(n)));
  out.m_radius = 0;  // no skin: overlap is exact
  return true;
}

}  // namespace

struct BodyWorld::State {
  struct BodyProxy {
    b2Body* body = nullptr;
    Vec2 written{};  // where the body's object was after the last write-back
    bool hasWritten = false;
    uint64_t seen = 0;
  };
  struct AreaProxy {
    Ref<Collider2D> ref;
    b2Body* own = nullptr;     // the static body of an area without a body
    b2Body* anchor = nullptr;  // the body its fixtures are on
    std::vector<b2Fixture*> fixtures;
    Affine2 key{};  // the area's matrix relative to its anchor's position
    bool built = false;
    uint64_t seen = 0;
  };

  b2World world{b2Vec2(0, -9.81f)};
  std::unordered_map<uint64_t, BodyProxy> bodies;
  std::unordered_map<uint64_t, AreaProxy> areas;
  uint64_t frame = 0;
  std::vector<Vec2> pool, loop, sort;

  State() {
    world.SetAllowSleeping(false);  // a sleeping sensor stops reporting
    world.SetContinuousPhysics(false);
  }

  void DropFixtures(AreaProxy& p) {
    if (p.anchor)
      for (b2Fixture* f : p.fixtures) p.anchor->DestroyFixture(f);
    p.fixtures.clear();
    p.built = false;
  }

  void AddFixture(b2Body* anchor, const b2Shape& shape, uint64_t serial, AreaProxy& p) {
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = true;
    def.density = 0;  // no mass from areas: Box2D gives a dynamic body 1
    def.userData.pointer = static_cast<uintptr_t>(serial);
    p.fixtures.push_back(anchor->CreateFixture(&def));
  }

  void Build(Collider2D& area, const Affine2& key, AreaProxy& p) {
    pool.clear();
    WorldShape shape = area.BuildWorldShape(key, pool);
    uint64_t serial = area.Serial();
    if (shape.kind == WorldShape::Kind::Circle) {
      b2CircleShape c;
      c.m_p = B2(shape.center);
      c.m_radius = shape.radius;
      AddFixture(p.anchor, c, serial, p);
    } else {
      ConvexLoop(shape, pool, loop, sort);
      int n = static_cast<int>(loop.size());
      // A fan of pieces of at most b2_maxPolygonVertices from the first
      // point; together they cover the loop exactly.
      constexpr int kMax = b2_maxPolygonVertices;
      Vec2 piece[kMax];
      for (int start = 1; start + 1 < n; start += kMax - 2) {
        int count = std::min(kMax - 1, n - start);
        piece[0] = loop[0];
        for (int k = 0; k < count; ++k) piece[k + 1] = loop[start + k];
        b2PolygonShape poly;
        if (MakePolygon(piece, count + 1, poly)) AddFixture(p.anchor, poly, serial, p);
      }
    }
    p.key = key;
    p.built = true;
  }
};

BodyWorld::BodyWorld() : state_(std::make_unique<State>()) {}
BodyWorld::~BodyWorld() = default;

void BodyWorld::SetGravity(Vec2 g) { state_->world.SetGravity(B2(g)); }

void BodyWorld::Step(float dt, const std::vector<BodyInput>& bodies, const std::vector<AreaInput>& areas,
                     std::vector<TouchingPair>& out) {
  State& st = *state_;
  uint64_t frame = ++st.frame;

  // 1. Bodies: type, place, gravity and velocity as the game left them.
  for (const BodyInput& in : bodies) {
    Rigidbody2D& rb = *in.body;
    Affine2 m = FastWorldMatrix(rb.object());
    if (!Finite(m)) continue;
    Vec2 pos{m.tx, m.ty};
    b2BodyType type = in.simulated ? b2_dynamicBody : b2_staticBody;
    State::BodyProxy& p = st.bodies[rb.Serial()];
    if (!p.body) {
      b2BodyDef def;
      def.type = type;
      def.position = B2(pos);
      def.fixedRotation = true;
      def.allowSleep = false;
      p.body = st.world.CreateBody(&def);
    } else {
      if (p.body->GetType() != type) p.body->SetType(type);
      if (!p.hasWritten || pos != p.written) p.body->SetTransform(B2(pos), 0);
    }
    p.written = pos;
    p.hasWritten = true;
    p.seen = frame;
    if (!in.simulated) continue;
    // Sensors weigh nothing and Box2D scales gravity by the mass; fixture
    // changes and SetType reset it, so it is set before every step.
    b2MassData mass{1, b2Vec2(0, 0), 0};
    p.body->SetMassData(&mass);
    using BodyType = Rigidbody2D::BodyType;
    bool still = rb.bodyType == BodyType::Static;
    p.body->SetGravityScale(rb.bodyType == BodyType::Dynamic ? rb.gravityScale : 0);
    p.body->SetLinearVelocity(still ? b2Vec2(0, 0) : B2(rb.velocity));
  }

  // 2. Areas: on their body, or on a static body of their own.
  for (const AreaInput& in : areas) {
    Collider2D& area = *in.area;
    Affine2 m = FastWorldMatrix(area.object());
    if (!Finite(m)) continue;
    State::AreaProxy& p = st.areas[area.Serial()];
    p.ref = area;
    p.seen = frame;
    b2Body* anchor = nullptr;
    Vec2 origin{m.tx, m.ty};
    if (in.body) {
      auto it = st.bodies.find(in.body->Serial());
      if (it != st.bodies.end() && it->second.seen == frame) {
        anchor = it->second.body;
        origin = it->second.written;
      }
    }
    if (anchor && p.own) {
      p.fixtures.clear();  // they go with the body
      st.world.DestroyBody(p.own);
      if (p.anchor == p.own) p.anchor = nullptr;
      p.own = nullptr;
      p.built = false;
    }
    if (!anchor) {
      if (!p.own) {
        if (p.anchor) st.DropFixtures(p);
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = B2(origin);
        p.own = st.world.CreateBody(&def);
        p.anchor = nullptr;
      } else if (p.own->GetPosition() != B2(origin)) {
        p.own->SetTransform(B2(origin), 0);
      }
      anchor = p.own;
    }
    Affine2 key = m;
    key.tx -= origin.x;
    key.ty -= origin.y;
    if (anchor != p.anchor || !p.built || !Near(key, p.key)) {
      st.DropFixtures(p);
      p.anchor = anchor;
      st.Build(area, key, p);
    }
  }

  // Whatever was not handed over this frame has gone: areas first, while
  // the bodies their fixtures are on still exist.
  for (auto it = st.areas.begin(); it != st.areas.end();) {
    State::AreaProxy& p = it->second;
    if (p.seen == frame) {
      ++it;
      continue;
    }
    if (p.own) st.world.DestroyBody(p.own);
    else st.DropFixtures(p);
    it = st.areas.erase(it);
  }
  for (auto it = st.bodies.begin(); it != st.bodies.end();) {
    if (it->second.seen == frame) {
      ++it;
      continue;
    }
    st.world.DestroyBody(it->second.body);
    it = st.bodies.erase(it);
  }

  // 3. Move, write back, then contacts where everything is now.
  if (dt > 0) {
    st.world.Step(dt, 1, 1);
    for (const BodyInput& in : bodies) {
      Rigidbody2D& rb = *in.body;
      if (!in.simulated || rb.bodyType == Rigidbody2D::BodyType::Static) continue;
      auto it = st.bodies.find(rb.Serial());
      if (it == st.bodies.end() || it->second.seen != frame) continue;
      b2Vec2 q = it->second.body->GetPosition();
      Object& o = rb.object();
      o.SetPosition({q.x, q.y, o.position().z});
      Affine2 m = FastWorldMatrix(o);
      it->second.written = {m.tx, m.ty};
      // Box2D stores the body where it was put, not where rounding through
      // the parents left the object: the next frame must not see a move.
      if (it->second.written != Vec2{q.x, q.y}) it->second.body->SetTransform(B2(it->second.written), 0);
      if (rb.bodyType == Rigidbody2D::BodyType::Dynamic) {
        b2Vec2 v = it->second.body->GetLinearVelocity();
        rb.velocity = {v.x, v.y};
      }
    }
  }
  st.world.Step(0, 1, 1);

  for (b2Contact* c = st.world.GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    uint64_t a = c->GetFixtureA()->GetUserData().pointer, b = c->GetFixtureB()->GetUserData().pointer;
    if (a == b) continue;
    if (a > b) std::swap(a, b);
    auto pa = st.areas.find(a), pb = st.areas.find(b);
    if (pa == st.areas.end() || pb == st.areas.end()) continue;
    out.push_back({a, b, pa->second.ref, pb->second.ref});
  }
}

}  // namespace kudak::detail

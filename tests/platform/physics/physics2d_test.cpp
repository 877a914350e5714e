/*
 * Steps small Worlds frame by frame and checks how bodies move and which areas touch. The
 * Rigidbody2D tests compare positions with a closed formula for the fall. The Contacts fixture
 * gathers begin and end events of several objects in one log, so their order shows as well, and
 * the ContactGeometry tests ask only whether pairs touch. A contact reports an overlap and pushes
 * nothing apart: a body falls on through the ground unless a handler stops it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/physics/detail/shape2d.h"
#include "platform/physics/hit_area.h"
#include "platform/core/log.h"
#include "platform/physics/physics2d.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

using BodyType = Rigidbody2D::BodyType;
// The tables count on 1/60 of a second here: sixty frames under -9.81 have to add up to a velocity
// of -9.81.
constexpr float kDt = FrameClock::kDefaultStep;

// Records contact events as "begin mine/other" lines; optionally reacts.
struct ContactLog : Component {
  KUDAK_COMPONENT(ContactLog)
  std::vector<std::string>* log = nullptr;
  std::function<void(Collider2D&, Collider2D&)> onBegin;
  // The line is written before `onBegin` runs, so a handler that switches off or destroys either
  // side cannot lose the record.
  void OnContactBegin(Collider2D& mine, Collider2D& other) override {
    if (log) log->push_back("begin " + mine.object().name + "/" + other.object().name);
    if (onBegin) onBegin(mine, other);
  }
  void OnContactEnd(Collider2D& mine, Collider2D& other) override {
    if (log) log->push_back("end " + mine.object().name + "/" + other.object().name);
  }
};

// y after n frames of semi-implicit Euler from rest under gravity g.
float FallenY(float y0, float g, int n) { return y0 + g * kDt * kDt * static_cast<float>(n * (n + 1)) / 2; }

// One body dropped from (0, 10) and watched for a second; the fields above the expected ones are
// set before the first step.
struct BodyCase {
  const char* what;
  BodyType type;
  float gravityScale;
  Vec2 velocity;
  bool simulated;
  bool enabled;
  Vec2 expectedPosition;  // after 60 frames from (0, 10)
  Vec2 expectedVelocity;
};

// Velocity changes before position in each frame, so frame k adds k steps of g·dt² and 60 frames
// add 60·61/2 = 1830 of them. With -9.81 that is a fall of 4.987, to y = 5.013; the textbook ½gt²
// would give 5.095 and fail the tolerance. A static body loses its velocity, while one that is
// disabled or not simulated is passed over and keeps its {1, 1}.
const BodyCase kBodyCases[] = {
    {"dynamic falls", BodyType::Dynamic, 1, {}, true, true, {0, FallenY(10, -9.81f, 60)}, {0, -9.81f}},
    {"half gravity", BodyType::Dynamic, 0.5f, {}, true, true, {0, FallenY(10, -4.905f, 60)}, {0, -4.905f}},
    {"thrown sideways", BodyType::Dynamic, 1, {3, 0}, true, true, {3, FallenY(10, -9.81f, 60)}, {3, -9.81f}},
    {"kinematic ignores gravity", BodyType::Kinematic, 1, {2, -1}, true, true, {2, 9}, {2, -1}},
    {"static stays and stops", BodyType::Static, 1, {5, 5}, true, true, {0, 10}, {0, 0}},
    {"not simulated", BodyType::Dynamic, 1, {1, 1}, false, true, {0, 10}, {1, 1}},
    {"disabled", BodyType::Dynamic, 1, {1, 1}, true, false, {0, 10}, {1, 1}},
};

TEST(Rigidbody2D, MovesByTypeOverOneSecond) {
  for (const BodyCase& c : kBodyCases) {
    SCOPED_TRACE(c.what);
    World w;
    Object& o = w.CreateObject("drop");
    o.SetLocalPosition({0, 10, 0});
    auto& body = o.AddComponent<Rigidbody2D>();
    body.bodyType = c.type;
    body.gravityScale = c.gravityScale;
    body.velocity = c.velocity;
    body.simulated = c.simulated;
    body.SetEnabled(c.enabled);
    for (int i = 0; i < 60; ++i) w.Step();
    EXPECT_NEAR(o.position().x, c.expectedPosition.x, 1e-3f);
    EXPECT_NEAR(o.position().y, c.expectedPosition.y, 1e-3f);
    EXPECT_NEAR(body.velocity.x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(body.velocity.y, c.expectedVelocity.y, 1e-3f);
  }
}

// Gravity acts in world units whatever the parent's scale. Thirty frames at -2 make a fall of 465
// · 2 / 3600 = 0.258 in the world, which is 0.065 in the local units of a parent scaled by 4.
// Moving the local position by the world distance would fall four times too far.
TEST(Rigidbody2D, FallsInWorldUnitsUnderAScaledParentAndCustomGravity) {
  World w;
  w.System<Physics2D>().SetGravity({0, -2});
  Object& parent = w.CreateObject("frame");
  parent.SetLocalPosition({100, 0, 0});
  parent.SetLocalScale({4, 4, 1});
  Object& o = w.CreateObject("drop", &parent);
  o.AddComponent<Rigidbody2D>();
  for (int i = 0; i < 30; ++i) w.Step();
  EXPECT_NEAR(o.position().x, 100, 1e-4f);
  EXPECT_NEAR(o.position().y, FallenY(0, -2, 30), 1e-4f);
  EXPECT_NEAR(o.localPosition().y, FallenY(0, -2, 30) / 4, 1e-4f);
}

TEST(Rigidbody2D, SwitchingToStaticStopsTheFall) {
  World w;
  Object& o = w.CreateObject("drop");
  auto& body = o.AddComponent<Rigidbody2D>();
  for (int i = 0; i < 10; ++i) w.Step();
  // A kinematic body moves by its velocity, so any speed left from the fall (about -1.6 after ten
  // frames) would show below. Standing still proves that the change to Static cleared it.
  body.SetBodyType(BodyType::Static);
  body.SetBodyType(BodyType::Kinematic);
  float y = o.position().y;
  for (int i = 0; i < 10; ++i) w.Step();
  EXPECT_FLOAT_EQ(o.position().y, y);
}

TEST(Rigidbody2D, BadValuesAreLoggedAndHarmless) {
  LogCapture log;
  World w;
  Object& odd = w.CreateObject("odd");
  // Not one of the named body types. The object must stay where it is and, being no usable body,
  // make no contact with the box it overlaps.
  odd.AddComponent<Rigidbody2D>().bodyType = static_cast<BodyType>(7);
  odd.AddComponent<BoxCollider2D>();
  Object& wild = w.CreateObject("wild");
  wild.SetLocalPosition({0, 50, 0});
  wild.AddComponent<Rigidbody2D>().velocity = {std::nanf(""), 0};
  w.CreateObject("ground").AddComponent<BoxCollider2D>();  // "odd" is no usable body: no contact
  for (int i = 0; i < 5; ++i) w.Step();
  EXPECT_EQ(odd.position(), Vec3(0, 0, 0));
  // One NaN in the position would spread to everything computed from it, so the bad velocity has
  // to be stopped before it is added.
  EXPECT_TRUE(std::isfinite(wild.position().x));
  // Five steps meet the same bad values, but each object is named once only.
  EXPECT_EQ(log.Count("/odd"), 1u);
  EXPECT_EQ(log.Count("/wild"), 1u);
  EXPECT_EQ(w.System<Physics2D>().ContactCount(), 0u);
  // A gravity that is not finite is refused, and the one in force stays.
  w.System<Physics2D>().SetGravity({0, std::nanf("")});
  EXPECT_EQ(w.System<Physics2D>().gravity(), Vec2(0, -9.81f));
}

// Finite fields whose world size overflows floats, moved every frame:
// Box2D is handed bounds that are not finite, and nothing touches them.
TEST(Rigidbody2D, AnAreaTooLargeForFloatsTouchesNothing) {
  World w;
  Object& huge = w.CreateObject("huge");
  huge.SetLocalScale({1e30f, 1e30f, 1});
  // 1e10 times 1e30 is 1e40, beyond the largest float of about 3.4e38, so the world size becomes
  // infinite although each field is finite.
  huge.AddComponent<BoxCollider2D>().size = {1e10f, 1e10f};
  Object& round = w.CreateObject("round");
  round.SetLocalScale({1e30f, 1e30f, 1});
  round.AddComponent<CircleCollider2D>().radius = 1e10f;
  Object& drop = w.CreateObject("drop");
  drop.AddComponent<CircleCollider2D>();
  drop.AddComponent<Rigidbody2D>();
  for (int i = 0; i < 5; ++i) {
    huge.SetLocalPosition({static_cast<float>(i), 0, 0});  // moved: Box2D moves its proxies
    round.SetLocalPosition({0, static_cast<float>(i), 0});
    w.Step();
  }
  EXPECT_EQ(w.System<Physics2D>().ContactCount(), 0u);
  // The drop must go on falling: the unusable bounds beside it may not hold up the rest of the
  // step.
  EXPECT_LT(drop.position().y, 0);
}

struct Contacts : ::testing::Test {
  World w;
  Physics2D& physics = w.System<Physics2D>();
  std::vector<std::string> log;

  // Has no body of its own, so its contacts depend on the other side having one.
  Object& Ground() {
    Object& g = w.CreateObject("zamin");
    g.AddComponent<BoxCollider2D>().size = {10, 1};  // top at y = 0.5
    g.AddComponent<ContactLog>().log = &log;
    return g;
  }
  // The body keeps its default type and so falls. With a radius of 0.5 the ball meets the ground's
  // top when its y comes down to 1.
  Object& Ball(float y) {
    Object& b = w.CreateObject("ball");
    b.SetLocalPosition({0, y, 0});
    b.AddComponent<CircleCollider2D>().radius = 0.5f;
    b.AddComponent<Rigidbody2D>();
    b.AddComponent<ContactLog>().log = &log;
    return b;
  }
  // Returns the frame, counted from 1, in which the first event came, or -1 if none did. The log
  // must be empty on entry; otherwise the answer is 1 whatever happened.
  int StepUntilLogged(int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
      w.Step();
      if (!log.empty()) return i;
    }
    return -1;
  }
};

TEST_F(Contacts, FallingBodyTouchesTheGroundOnceUntilItLeavesAndComesBack) {
  Object& ground = Ground();
  Object& ball = Ball(3);
  int frame = StepUntilLogged(120);
  // The ball's bottom (y - 0.5) first reaches the ground's top (0.5) here.
  ASSERT_GT(frame, 1);
  // These two lines bracket the frame. From y = 3 the formula gives 1.084 after 37 frames and
  // 0.981 after 38, so the contact has to begin on frame 38, neither early nor late.
  EXPECT_LE(FallenY(3, -9.81f, frame), 1.0f);
  EXPECT_GT(FallenY(3, -9.81f, frame - 1), 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"begin zamin/ball", "begin ball/zamin"}));
  EXPECT_TRUE(physics.IsTouching(*ground.GetComponent<Collider2D>(), *ball.GetComponent<Collider2D>()));

  // Falling on through the ground (there is no response): still one contact.
  log.clear();
  for (int i = 0; i < 5; ++i) w.Step();
  EXPECT_TRUE(log.empty());

  // Lifted away: the contact ends; dropped again: it begins again.
  auto& body = *ball.GetComponent<Rigidbody2D>();
  // Static also clears the speed of the fall. The second drop therefore starts from rest at the
  // same height and must take exactly as many frames as the first.
  body.SetBodyType(BodyType::Static);
  ball.SetPosition({0, 3, 0});
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"end zamin/ball", "end ball/zamin"}));
  log.clear();
  body.SetBodyType(BodyType::Dynamic);
  EXPECT_EQ(StepUntilLogged(120), frame);
  EXPECT_EQ(log, (std::vector<std::string>{"begin zamin/ball", "begin ball/zamin"}));
}

TEST_F(Contacts, ABodyStoppedOnContactStaysInContactSilently) {
  Ground();
  Object& ball = Ball(2);
  // Changes the body's type from inside the delivery of its own contact. The ball must then stay
  // exactly where that frame left it, still counted as touching and with no second begin.
  ball.GetComponent<ContactLog>()->onBegin = [&](Collider2D&, Collider2D&) {
    ball.GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
  };
  ASSERT_GT(StepUntilLogged(120), 0);
  float y = ball.position().y;
  log.clear();
  for (int i = 0; i < 60; ++i) w.Step();
  EXPECT_TRUE(log.empty());
  EXPECT_FLOAT_EQ(ball.position().y, y);
  EXPECT_EQ(physics.ContactCount(), 1u);
}

// A drop carried by the finger (its object moved by the game each frame,
// its body still) is caught by its slot before it is let go.
TEST_F(Contacts, ABodyMovedByTheGameMeetsWhatItIsCarriedOver) {
  Object& slot = w.CreateObject("slot");
  slot.SetLocalPosition({4, 2, 0});
  slot.AddComponent<BoxCollider2D>();
  slot.AddComponent<ContactLog>().log = &log;
  Object& drop = Ball(2);
  auto& body = *drop.GetComponent<Rigidbody2D>();
  // Kinematic with no velocity: gravity and the physics leave it alone, so all its movement comes
  // from SetPosition below.
  body.bodyType = BodyType::Kinematic;
  int frames = 0;
  // The ball is put at x = 0.1 · frames before each step. It reaches 3.0 in the pass where
  // `frames` is 30, and the loop's own increment then makes it 31 before the log is looked at.
  for (; frames < 60 && log.empty(); ++frames) {
    drop.SetPosition({0.1f * static_cast<float>(frames), 2, 0});
    w.Step();
  }
  // Centres 1 apart: the ball's edge reaches the box's at x = 3.
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(log, (std::vector<std::string>{"begin slot/ball", "begin ball/slot"}));
  EXPECT_NEAR(drop.position().x, 3.0f, 1e-4f);
}

// An area without a body that a tween moves is followed too.
TEST_F(Contacts, AMovedAreaWithoutABodyIsFollowed) {
  Object& ground = Ground();
  Object& ball = Ball(5);
  ball.GetComponent<Rigidbody2D>()->bodyType = BodyType::Static;
  w.Step();
  EXPECT_TRUE(log.empty());
  // The ball at y = 5 reaches down to 4.5. The ground is 1 high, so at 4.2 its top is at 4.7 and
  // they overlap; shrunk to a tenth its top falls to 4.25 and they part.
  ground.SetLocalPosition({0, 4.2f, 0});
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"begin zamin/ball", "begin ball/zamin"}));
  ground.SetLocalScale({1, 0.1f, 1});  // now 0.1 high around y = 4.2: apart again
  w.Step();
  EXPECT_EQ(log.back(), "end ball/zamin");
}

// Both boxes lie at the origin and overlap from the first frame, so the silence can only come from
// the lack of a simulated body. The body is then added in two stages to show that its mere
// presence is not enough.
TEST_F(Contacts, NoneBetweenAreasWithoutASimulatedBody) {
  Object& a = Ground();
  Object& b = w.CreateObject("piece");
  b.AddComponent<BoxCollider2D>();
  b.AddComponent<ContactLog>().log = &log;
  w.Step();
  w.Step();
  EXPECT_TRUE(log.empty());

  auto& body = b.AddComponent<Rigidbody2D>();
  body.simulated = false;
  w.Step();
  EXPECT_TRUE(log.empty());

  body.simulated = true;
  body.SetBodyType(BodyType::Static);  // any simulated body counts, even a still one
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"begin zamin/piece", "begin piece/zamin"}));
  EXPECT_TRUE(physics.IsTouching(*a.GetComponent<Collider2D>(), *b.GetComponent<Collider2D>()));
}

TEST_F(Contacts, AreasOfOneBodyDoNotTouchEachOther) {
  Object& cart = w.CreateObject("cart");
  cart.AddComponent<Rigidbody2D>().bodyType = BodyType::Kinematic;
  cart.AddComponent<BoxCollider2D>();
  // The wheel has no body and belongs to the cart's above it. Both areas lie at the origin, so
  // they would touch if areas of one body were not left out.
  Object& wheel = w.CreateObject("wheel", &cart);
  wheel.AddComponent<CircleCollider2D>();
  w.Step();
  EXPECT_EQ(physics.ContactCount(), 0u);

  Object& post = w.CreateObject("post");
  post.AddComponent<BoxCollider2D>();
  w.Step();
  EXPECT_EQ(physics.ContactCount(), 2u);  // post with the cart and with its wheel
}

TEST_F(Contacts, SwitchingAnAreaOffEndsItsContactAndOnBeginsAgain) {
  Object& ground = Ground();
  // The ball covers y from 0 to 1 and the ground reaches up to 0.5, so they overlap at once; made
  // static, the ball stays there while the areas are switched.
  Object& ball = Ball(0.5f);
  ball.GetComponent<Rigidbody2D>()->bodyType = BodyType::Static;
  w.Step();
  auto* area = ground.GetComponent<Collider2D>();
  area->SetEnabled(false);
  w.Step();
  area->SetEnabled(true);
  w.Step();
  // The switched-off area's object still hears the end: only its area is off.
  EXPECT_EQ(log, (std::vector<std::string>{"begin zamin/ball", "begin ball/zamin", "end zamin/ball", "end ball/zamin",
                                           "begin zamin/ball", "begin ball/zamin"}));
  // Hiding the ball ends it too; the hidden ball's components hear nothing.
  log.clear();
  ball.SetActive(false);
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"end zamin/ball"}));
}

// The ball overlaps both the ground and the ledge, so one step finds two pairs. The first handler
// call switches off the ball's area and destroys the ground, yet the ledge's pair is still
// delivered: delivery may not drop a pair, or touch freed memory, because of what an earlier
// handler did. The ledge has no ContactLog, hence only one line for it.
TEST_F(Contacts, HandlersMaySwitchOffAndDestroyDuringDelivery) {
  Ground();
  Object& ledge = w.CreateObject("ledge");
  ledge.AddComponent<BoxCollider2D>().size = {10, 1};
  Object& ball = Ball(0.6f);
  ball.GetComponent<Rigidbody2D>()->bodyType = BodyType::Static;
  ball.GetComponent<ContactLog>()->onBegin = [&](Collider2D& mine, Collider2D& other) {
    mine.SetEnabled(false);
    w.Destroy(other.object());
  };
  w.Step();
  // Pairs are delivered by the areas' creation, each to both sides.
  EXPECT_EQ(log, (std::vector<std::string>{"begin zamin/ball", "begin ball/zamin", "begin ball/ledge"}));
  log.clear();
  w.Step();  // the touched areas are gone and the ball's is off: the contacts end silently
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(physics.ContactCount(), 0u);
  EXPECT_EQ(w.Find("zamin"), nullptr);
  EXPECT_EQ(w.Find("ledge"), nullptr);
}

// Pair geometry: a still body's area `a` against a plain area `b`.
struct AreaSetup {
  // `kind` decides which of `size`, `radius` and `points` Build uses; the others are ignored. Rows
  // fill the fields in order, so a circle that sets its radius must first spell out rotation,
  // scale and an empty size.
  enum Kind { Box, Circle, Poly } kind;
  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};
  Vec2 size{1, 1};
  float radius = 0.5f;
  std::vector<Vec2> points{};
};

struct PairCase {
  const char* what;
  AreaSetup a, b;
  bool touching;
};

// The right angle is at the origin and the long side runs along x + y = 2.
const std::vector<Vec2> kTriangle{{0, 0}, {2, 0}, {0, 2}};
// More corners than one Box2D polygon holds: it goes in as several pieces.
std::vector<Vec2> RegularPolygon(int sides, float radius) {
  std::vector<Vec2> v;
  for (int i = 0; i < sides; ++i) {
    // The first corner is at (radius, 0) and the rest follow counterclockwise. With 12 sides they
    // are 30 degrees apart, so the seventh lies at (-radius, 0), the side the circles of the table
    // come from.
    float t = static_cast<float>(i) * 6.2831853f / static_cast<float>(sides);
    v.push_back({radius * std::cos(t), radius * std::sin(t)});
  }
  return v;
}
const std::vector<Vec2> kTwelveGon = RegularPolygon(12, 1);
const std::vector<Vec2> kLShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// Most rows come in near pairs, one just touching and one just not. A unit box turned by 45
// degrees reaches 0.707 along x, so from x = 1.2 its corner comes to 0.493, inside the other's
// edge at 0.5. A circle of radius 1 at (1.2, 1.2) is 0.99 from the box corner (0.5, 0.5); at (1.3,
// 1.3) it is 1.13 away. In the notch, the small box has its corner at (1.4, 1.4), within the
// hull's edge x + y = 3.
const PairCase kPairCases[] = {
    {"boxes, turned corner reaches in", {AreaSetup::Box, {0, 0}}, {AreaSetup::Box, {1.2f, 0}, 45}, true},
    {"boxes, bounds meet but faces do not", {AreaSetup::Box, {0, 0}}, {AreaSetup::Box, {1.1f, 1.1f}, 45}, false},
    {"boxes, one inside the other", {AreaSetup::Box, {0, 0}, 0, {1, 1}, {4, 4}}, {AreaSetup::Box, {0.5f, 0.5f}}, true},
    {"circles overlapping", {AreaSetup::Circle, {0, 0}, 0, {1, 1}, {}, 1}, {AreaSetup::Circle, {1.9f, 0}, 0, {1, 1}, {}, 1}, true},
    {"circles apart", {AreaSetup::Circle, {0, 0}, 0, {1, 1}, {}, 1}, {AreaSetup::Circle, {2.1f, 0}, 0, {1, 1}, {}, 1}, false},
    {"circle near a box corner", {AreaSetup::Box, {0, 0}}, {AreaSetup::Circle, {1.2f, 1.2f}, 0, {1, 1}, {}, 1}, true},
    {"circle just off a box corner", {AreaSetup::Box, {0, 0}}, {AreaSetup::Circle, {1.3f, 1.3f}, 0, {1, 1}, {}, 1}, false},
    {"circle inside a box", {AreaSetup::Box, {0, 0}, 0, {1, 1}, {6, 6}}, {AreaSetup::Circle, {1, 1}}, true},
    {"circle inside a mirrored box", {AreaSetup::Box, {0, 0}, 0, {-1, 1}, {6, 6}}, {AreaSetup::Circle, {1, 1}}, true},
    {"circle on a triangle's long side", {AreaSetup::Poly, {0, 0}, 0, {1, 1}, {}, 0, kTriangle}, {AreaSetup::Circle, {1.3f, 1.3f}}, true},
    {"circle off a triangle's long side", {AreaSetup::Poly, {0, 0}, 0, {1, 1}, {}, 0, kTriangle}, {AreaSetup::Circle, {1.5f, 1.5f}}, false},
    {"triangles tip to tip", {AreaSetup::Poly, {0, 0}, 0, {1, 1}, {}, 0, kTriangle}, {AreaSetup::Poly, {1.9f, 0}, 0, {1, 1}, {}, 0, kTriangle}, true},
    {"triangle turned away", {AreaSetup::Poly, {0, 0}, 0, {1, 1}, {}, 0, kTriangle}, {AreaSetup::Poly, {2.1f, 2.1f}, 180, {1, 1}, {}, 0, kTriangle}, false},
    {"mirrored triangle", {AreaSetup::Poly, {0, 0}, 0, {-1, 1}, {}, 0, kTriangle}, {AreaSetup::Box, {-1.5f, 0.2f}}, true},
    // Contacts use the hull: a box in the notch of an L touches it.
    {"box in a concave notch", {AreaSetup::Poly, {0, 0}, 0, {1, 1}, {}, 0, kLShape}, {AreaSetup::Box, {1.6f, 1.6f}, 0, {1, 1}, {0.4f, 0.4f}}, true},
    {"circle reaches a twelve-gon's flat", {AreaSetup::Poly, {0, 0}, 0, {1, 1}, {}, 0, kTwelveGon}, {AreaSetup::Circle, {-1.45f, 0}}, true},
    {"circle short of a twelve-gon", {AreaSetup::Poly, {0, 0}, 0, {1, 1}, {}, 0, kTwelveGon}, {AreaSetup::Circle, {-1.55f, 0.1f}}, false},
    // A circle stretched 3 x 1 is an ellipse, not a circle of radius 3.
    {"ellipse end", {AreaSetup::Circle, {0, 0}, 0, {3, 1}, {}, 1}, {AreaSetup::Circle, {3.3f, 0}}, true},
    {"above an ellipse", {AreaSetup::Circle, {0, 0}, 0, {3, 1}, {}, 1}, {AreaSetup::Circle, {0, 1.6f}}, false},
    {"box off an ellipse's shoulder", {AreaSetup::Circle, {0, 0}, 0, {3, 1}, {}, 1}, {AreaSetup::Box, {2.6f, 0.9f}, 0, {1, 1}, {0.5f, 0.5f}}, false},
};

// Sets the whole local transform and only the field that belongs to the kind. No body is added
// here, so the caller chooses which side carries one.
Collider2D& Build(World& w, const char* name, const AreaSetup& s) {
  Object& o = w.CreateObject(name);
  o.SetLocalPosition({s.position.x, s.position.y, 0});
  o.SetLocalRotation(s.rotation);
  o.SetLocalScale({s.scale.x, s.scale.y, 1});
  switch (s.kind) {
    case AreaSetup::Box: {
      auto& b = o.AddComponent<BoxCollider2D>();
      b.size = s.size;
      return b;
    }
    case AreaSetup::Circle: {
      auto& c = o.AddComponent<CircleCollider2D>();
      c.radius = s.radius;
      return c;
    }
    case AreaSetup::Poly: {
      auto& p = o.AddComponent<PolygonCollider2D>();
      p.points = s.points;
      return p;
    }
  }
  return o.AddComponent<BoxCollider2D>();
}

TEST(ContactGeometry, PairsOverlapExactly) {
  for (const PairCase& c : kPairCases) {
    // Each pair runs both ways round, so the answer may not depend on which area was made first or
    // which one has the body.
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (swapped ? " (swapped)" : ""));
      World w;
      Collider2D& a = Build(w, "a", swapped ? c.b : c.a);
      Collider2D& b = Build(w, "b", swapped ? c.a : c.b);
      // One side needs a body for a contact to exist at all. A static one does not move, so the
      // step sees the geometry exactly as the row gives it.
      a.object().AddComponent<Rigidbody2D>().bodyType = BodyType::Static;
      w.Step();
      EXPECT_EQ(w.System<Physics2D>().IsTouching(a, b), c.touching);
    }
  }
}

// The broad phase must find exactly the pairs that testing every pair
// finds, with many bodies (sorted sweep) and with a few (each against all).
TEST(ContactGeometry, BroadPhaseMissesNothingAmongManyAreas) {
  // Of the 200 areas, a body on every third makes 67 and on every twenty-fifth makes 8.
  for (int bodyEvery : {3, 25}) {
    SCOPED_TRACE("a body on every " + std::to_string(bodyEvery) + "th area");
    World w;
    SeededRandom& rng = w.random();
    std::vector<Collider2D*> areas;
    for (int i = 0; i < 200; ++i) {
      Object& o = w.CreateObject("area" + std::to_string(i));
      o.SetLocalPosition({rng.Range(-20.0f, 20.0f), rng.Range(-20.0f, 20.0f), 0});
      o.SetLocalRotation(rng.Range(0.0f, 360.0f));
      // The uneven scale turns most circles into ellipses and shears nothing, since no object here
      // has a parent.
      o.SetLocalScale({rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), 1});
      if (i % 2) o.AddComponent<BoxCollider2D>().size = {rng.Range(0.5f, 3.0f), rng.Range(0.5f, 3.0f)};
      else o.AddComponent<CircleCollider2D>().radius = rng.Range(0.3f, 1.5f);
      // Without a velocity a kinematic body stays put, so the shapes built after the step are the
      // ones the step worked with.
      if (i % bodyEvery == 0) o.AddComponent<Rigidbody2D>().bodyType = BodyType::Kinematic;
      areas.push_back(o.GetComponent<Collider2D>());
    }
    w.Step();

    std::vector<Vec2> pool;
    std::vector<detail::WorldShape> shapes;
    // The shapes share one pool for their points, and ShapesOverlap needs that same pool to read
    // them.
    for (Collider2D* a : areas) shapes.push_back(a->BuildWorldShape(detail::FastWorldMatrix(a->object()), pool));
    detail::OverlapScratch scratch;
    size_t expected = 0, missing = 0, extra = 0;
    Physics2D& physics = w.System<Physics2D>();
    for (size_t i = 0; i < areas.size(); ++i) {
      for (size_t j = i + 1; j < areas.size(); ++j) {
        // Repeats the rule for contacts: at least one side must have a body. No two areas share a
        // body here, so that exception need not be considered.
        bool anyBody = i % bodyEvery == 0 || j % bodyEvery == 0;
        // The reference answer: each of the 19,900 pairs is tested directly, with no broad phase
        // that could leave one out.
        bool want = anyBody && detail::ShapesOverlap(shapes[i], shapes[j], pool, scratch);
        bool got = physics.IsTouching(*areas[i], *areas[j]);
        expected += want;
        missing += want && !got;
        extra += got && !want;
      }
    }
    EXPECT_GT(expected, 10u);  // the layout is dense enough to mean something
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(extra, 0u);
    // Catches what the loop cannot see, such as one pair held twice: IsTouching would still be
    // right, but the count would be too high.
    EXPECT_EQ(physics.ContactCount(), expected);
  }
}

}  // namespace
}  // namespace kudak

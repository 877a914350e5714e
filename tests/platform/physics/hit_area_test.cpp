/*
 * Checks which hit area lies under a point. A table runs shapes through the transforms of a parent
 * and a child and asks both the area itself and the Physics2D query, which must agree. The
 * HitAreas fixture then lays several areas over one point and checks which are found, and in what
 * order, by layer, draw order, age and whether they are switched on. Many queries follow a change
 * with no Step between them, so the answers may not wait for the next frame.
 */
#include <gtest/gtest.h>

#include "platform/physics/hit_area.h"
#include "platform/core/log.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/scene_file.h"
#include "platform/render/sort_key.h"
#include "platform/core/world.h"
#include "support/test_world.h"

namespace kudak {
namespace {

// Stands in for a sprite: gives its object a draw order.
struct Drawn : Component, SortKeyProvider {
  KUDAK_COMPONENT(Drawn)
  SortKey key;
  // Tests change `key` directly and query again without a Step, so a draw order remembered from an
  // earlier query would fail them.
  SortKey GetSortKey() const override { return key; }
};

// AddShape fixes the dimensions behind these names. Box2x1, for example, reaches 1 to either side
// of its object and 0.5 up and down.
enum class Shape { Box2x1, Circle1, CircleOffset, MirroredBox, LShape };

Collider2D& AddShape(Object& o, Shape shape) {
  switch (shape) {
    case Shape::Box2x1: {
      auto& b = o.AddComponent<BoxCollider2D>();
      b.size = {2, 1};
      return b;
    }
    case Shape::Circle1: {
      auto& c = o.AddComponent<CircleCollider2D>();
      c.radius = 1;
      return c;
    }
    case Shape::CircleOffset: {
      auto& c = o.AddComponent<CircleCollider2D>();
      c.radius = 1;
      // Unturned, the circle covers x from 1 to 3. Turned by 90 degrees its centre moves to (0,
      // 2), so (0, 2.9) is inside and (2, 0) no longer is.
      c.offset = {2, 0};
      return c;
    }
    case Shape::MirroredBox: {
      auto& b = o.AddComponent<BoxCollider2D>();
      b.size = {1, 1};
      // Covers x from 0.5 to 1.5; a scale of -1 in x puts it at -1.5 to -0.5. A box centred on its
      // object would look the same mirrored and prove nothing.
      b.offset = {1, 0};
      return b;
    }
    case Shape::LShape: {
      // Concave: the square (1..2, 1..2) is cut out of a 2 x 2 square.
      auto& p = o.AddComponent<PolygonCollider2D>();
      p.points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
      return p;
    }
  }
  // No named Shape gets here, since each case returns; it only gives the function a result after
  // the switch.
  return o.AddComponent<BoxCollider2D>();
}

// A local transform with the rotation in degrees. The defaults change nothing, so `{}` in a row
// means "not moved".
struct Xf {
  Vec2 position{};
  float rotation = 0;
  Vec2 scale{1, 1};
};

// `parent` and `child` are each relative to what is above them, while `point` is in world units.
struct PointCase {
  const char* what;
  Shape shape;
  Xf parent;
  Xf child;
  Vec2 point;
  bool inside;
};

// Most points lie about 0.1 from an edge, so a transform applied in the wrong order changes the
// answer. A 2 x 1 box turned by 90 under a parent stretched 3 x 1 is first 1 wide and 2 high, then
// 3 wide: it covers x to 1.5 and y to 1, so (1.4, 0.9) is in and (0.9, 1.1) is out. For the
// ellipse, (1.5, 0.6) gives 0.75² + 0.6² = 0.92, inside, and (1.6, 0.7) gives 0.8² + 0.7² = 1.13,
// outside.
const PointCase kPointCases[] = {
    {"box, moved", Shape::Box2x1, {}, {{10, 5}}, {10.9f, 5.4f}, true},
    {"box, moved, past its right edge", Shape::Box2x1, {}, {{10, 5}}, {11.1f, 5}, false},
    {"box, moved, above its top", Shape::Box2x1, {}, {{10, 5}}, {10, 5.6f}, false},
    {"box, turned 90: long side upright", Shape::Box2x1, {}, {{10, 5}, 90}, {10, 5.9f}, true},
    {"box, turned 90: no longer wide", Shape::Box2x1, {}, {{10, 5}, 90}, {10.9f, 5}, false},
    {"box, scaled 2 x 3", Shape::Box2x1, {}, {{0, 0}, 0, {2, 3}}, {1.9f, 1.4f}, true},
    {"box, scaled 2 x 3, outside", Shape::Box2x1, {}, {{0, 0}, 0, {2, 3}}, {2.1f, 0}, false},
    {"box, stretched child of a turned parent", Shape::Box2x1, {{0, 0}, 90}, {{0, 0}, 0, {3, 1}}, {0, 2.9f}, true},
    {"box, stretched child of a turned parent, along X", Shape::Box2x1, {{0, 0}, 90}, {{0, 0}, 0, {3, 1}}, {2.9f, 0}, false},
    {"box, turned child of a stretched parent", Shape::Box2x1, {{0, 0}, 0, {3, 1}}, {{0, 0}, 90}, {1.4f, 0.9f}, true},
    {"box, turned child of a stretched parent, outside", Shape::Box2x1, {{0, 0}, 0, {3, 1}}, {{0, 0}, 90}, {0.9f, 1.1f}, false},
    {"box, parent moves the child", Shape::Box2x1, {{-5, 0}}, {{1, 0}}, {-4, 0}, true},
    {"mirrored box sits left", Shape::MirroredBox, {}, {{0, 0}, 0, {-1, 1}}, {-1, 0}, true},
    {"mirrored box is not right", Shape::MirroredBox, {}, {{0, 0}, 0, {-1, 1}}, {1, 0}, false},
    {"circle, edge", Shape::Circle1, {}, {{3, 3}}, {3.7f, 3.7f}, true},
    {"circle, past the edge diagonally", Shape::Circle1, {}, {{3, 3}}, {3.75f, 3.75f}, false},
    // A turned circle under a stretched parent is an ellipse 2 wide, 1 high.
    {"ellipse, along its long axis", Shape::Circle1, {{0, 0}, 0, {2, 1}}, {{0, 0}, 45}, {1.9f, 0}, true},
    {"ellipse, above its short axis", Shape::Circle1, {{0, 0}, 0, {2, 1}}, {{0, 0}, 45}, {0, 1.1f}, false},
    {"ellipse, inside off-axis", Shape::Circle1, {{0, 0}, 0, {2, 1}}, {{0, 0}, 45}, {1.5f, 0.6f}, true},
    {"ellipse, outside off-axis", Shape::Circle1, {{0, 0}, 0, {2, 1}}, {{0, 0}, 45}, {1.6f, 0.7f}, false},
    {"circle offset turns with its object", Shape::CircleOffset, {}, {{0, 0}, 90}, {0, 2.9f}, true},
    {"circle offset is not where it was", Shape::CircleOffset, {}, {{0, 0}, 90}, {2, 0}, false},
    {"polygon, lower arm", Shape::LShape, {}, {}, {1.5f, 0.5f}, true},
    {"polygon, upper arm", Shape::LShape, {}, {}, {0.5f, 1.5f}, true},
    {"polygon, the notch is outside", Shape::LShape, {}, {}, {1.5f, 1.5f}, false},
    {"polygon, turned 180 and doubled", Shape::LShape, {}, {{0, 0}, 180, {2, 2}}, {-1, -3}, true},
    {"polygon, turned 180 and doubled, notch", Shape::LShape, {}, {{0, 0}, 180, {2, 2}}, {-3, -3}, false},
    {"polygon, turned 180 and doubled, other arm", Shape::LShape, {}, {{0, 0}, 180, {2, 2}}, {-3, -1}, true},
    {"squashed flat: nothing", Shape::Box2x1, {}, {{0, 0}, 0, {0, 1}}, {0, 0}, false},
};

void Place(Object& o, const Xf& x) {
  o.SetLocalPosition({x.position.x, x.position.y, 0});
  o.SetLocalRotation(x.rotation);
  o.SetLocalScale({x.scale.x, x.scale.y, 1});
}

TEST(HitArea, PointTestsFollowTheWorldTransform) {
  for (const PointCase& c : kPointCases) {
    SCOPED_TRACE(c.what);
    // A new World for each row, so the query can meet no area but this one and its result must be
    // exactly `area` or null.
    World w;
    Object& parent = w.CreateObject("parent");
    Place(parent, c.parent);
    Object& child = w.CreateObject("child", &parent);
    Place(child, c.child);
    Collider2D& area = AddShape(child, c.shape);
    EXPECT_EQ(area.OverlapPoint(c.point), c.inside);
    EXPECT_EQ(w.System<Physics2D>().OverlapPoint(c.point), c.inside ? &area : nullptr);
  }
}

// `physics` is bound from `w`, and members are built in the order they are declared, so `w` has to
// stay first.
struct HitAreas : ::testing::Test {
  test::TestWorld w;
  Physics2D& physics = w.System<Physics2D>();

  // Puts a 2 x 2 box at the origin, covering -1 to 1 both ways. Areas made here all overlap at (0,
  // 0), which leaves layer, draw key and age to decide between them.
  Object& Area(const char* name, SortKey key = {}, const char* layer = "Default") {
    Object& o = w.CreateObject(name);
    o.SetLayerName(layer);
    o.AddComponent<BoxCollider2D>().size = {2, 2};
    o.AddComponent<Drawn>().key = key;
    return o;
  }
  // Keeps the order the query returned, topmost first, so the tests can compare the whole order.
  std::vector<std::string> NamesAt(Vec2 p, uint32_t mask = Physics2D::kAllLayers) {
    std::vector<std::string> names;
    for (Collider2D* c : physics.OverlapPointAll(p, mask)) names.push_back(c->object().name);
    return names;
  }
  // An empty name means that nothing was hit.
  std::string TopAt(Vec2 p, uint32_t mask = Physics2D::kAllLayers) {
    Collider2D* c = physics.OverlapPoint(p, mask);
    return c ? c->object().name : "";
  }
};

// "outline" is the newest and would win the first query if its layer matched by prefix, so layer
// names must match whole. With equal draw keys the newer "blocker" comes before "piece". A layer
// no object uses gives no hits.
TEST_F(HitAreas, LayersFilterTheTest) {
  Area("piece", {}, "Shape_Piece");
  Area("blocker", {}, "BlockTouch");
  Area("outline", {}, "Shape_Piece_FlatMap");
  EXPECT_EQ(TopAt({0, 0}, w.LayerMask({"Shape_Piece"})), "piece");
  EXPECT_EQ(NamesAt({0, 0}, w.LayerMask({"Shape_Piece", "BlockTouch"})), (std::vector<std::string>{"blocker", "piece"}));
  EXPECT_EQ(TopAt({0, 0}, w.LayerMask({"Shape_Piece_FlatMap"})), "outline");
  EXPECT_EQ(TopAt({0, 0}, w.LayerMask({"Nothing_Here"})), "");
  EXPECT_EQ(TopAt({5, 5}), "");
}

// The key compares its sorting layer first and the order within it second, so {-1, 50} lies under
// {0, 4}. Equal keys go to the area made last.
TEST_F(HitAreas, HigherDrawOrderFirstThenNewest) {
  Area("low", {0, 4});
  Object& older = Area("older", {0, 6});
  Area("newer", {0, 6});
  Area("underLayer", {-1, 50});
  EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"newer", "older", "low", "underLayer"}));
  EXPECT_EQ(TopAt({0, 0}), "newer");

  older.GetComponent<Drawn>()->key = {0, 7};  // picked up and drawn on top
  EXPECT_EQ(TopAt({0, 0}), "older");
  older.GetComponent<Drawn>()->key = {1, 0};  // a later sorting layer beats any order
  EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"older", "newer", "low", "underLayer"}));

  // A copy is newer than its template.
  Object& copy = w.Instantiate(older);
  // Both now carry the key {1, 0}, so age alone decides; the new name tells them apart in the
  // result.
  copy.name = "copy";
  EXPECT_EQ(TopAt({0, 0}), "copy");
}

// "b" has no draw order of its own and takes {0, 6} from its child "picture", which beats the 5 of
// "a".
TEST_F(HitAreas, DrawOrderMayComeFromAChild) {
  Object& a = Area("a", {0, 5});
  Object& b = w.CreateObject("b");
  b.AddComponent<BoxCollider2D>().size = {2, 2};
  w.CreateObject("picture", &b).AddComponent<Drawn>().key = {0, 6};
  EXPECT_EQ(TopAt({0, 0}), "b");
  a.GetComponent<Drawn>()->key = {0, 9};
  EXPECT_EQ(TopAt({0, 0}), "a");
}

TEST_F(HitAreas, SwitchedOffAreaIsNotHitUntilSwitchedOn) {
  Object& o = Area("piece");
  auto* box = o.GetComponent<BoxCollider2D>();
  box->SetEnabled(false);
  EXPECT_EQ(TopAt({0, 0}), "");
  // A frame must not bring the switched-off area back.
  w.Step();
  EXPECT_EQ(TopAt({0, 0}), "");
  box->SetEnabled(true);
  EXPECT_EQ(TopAt({0, 0}), "piece");
}

TEST_F(HitAreas, InactiveObjectIsNotHit) {
  Object& frame = w.CreateObject("frame");
  Object& o = Area("piece");
  // Hangs the area under a second object, so that it can be hidden through its parent while it is
  // still active itself.
  o.SetParent(&frame);
  frame.SetActive(false);
  EXPECT_EQ(TopAt({0, 0}), "");
  frame.SetActive(true);
  EXPECT_EQ(TopAt({0, 0}), "piece");
  o.SetActive(false);
  EXPECT_EQ(TopAt({0, 0}), "");
}

TEST_F(HitAreas, DestroyedAreaIsNotHitEvenBeforeTheFrameEnds) {
  Object& o = Area("bubble");
  w.Destroy(o);
  EXPECT_EQ(TopAt({0, 0}), "");
  w.Step();
  EXPECT_EQ(TopAt({0, 0}), "");
  // Once the frame has ended the area is gone from the physics too, not merely passed over by
  // queries.
  EXPECT_EQ(physics.AreaCount(), 0u);
}

// Two points enclose nothing, so (0.5, 0.5), right on the line between them, is no hit. The bad
// shapes meet three queries and a Step, yet each may be logged once only.
TEST_F(HitAreas, BadShapesAreLoggedOnceAndSafe) {
  LogCapture log;
  Object& flat = w.CreateObject("flat");
  flat.AddComponent<PolygonCollider2D>().points = {{0, 0}, {1, 1}};
  Object& negative = w.CreateObject("negative");
  negative.SetLocalPosition({10, 0, 0});
  negative.AddComponent<CircleCollider2D>().radius = -1;

  EXPECT_EQ(TopAt({0.5f, 0.5f}), "");
  EXPECT_EQ(TopAt({0.5f, 0.5f}), "");
  EXPECT_EQ(TopAt({10.9f, 0}), "negative");  // read as radius 1
  w.Step();
  EXPECT_EQ(log.Count("/flat"), 1u);
  EXPECT_EQ(log.Count("/negative"), 1u);
  EXPECT_TRUE(log.Contains("at least 3 points"));
}

TEST_F(HitAreas, SceneFilesConfigureAreas) {
  std::string error;
  auto doc = ParseScene(R"({"objects": [
      {"name": "Basket", "layer": "SabadeMive", "position": [4, 0],
       "components": [{"type": "BoxCollider2D", "size": [2, 1], "offset": [0, 1]}]},
      {"name": "Guide", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]},
                                       {"type": "Rigidbody2D", "bodyType": 2, "gravityScale": 0}]},
      {"name": "Off", "components": [{"type": "CircleCollider2D", "radius": 9, "enabled": false}]}]})",
                        "test.scene", &error);
  ASSERT_TRUE(doc) << error;
  w.BeginBatch();
  ASSERT_TRUE(InstantiateScene(w, *doc, nullptr, &error)) << error;
  w.EndBatch();
  EXPECT_EQ(TopAt({4.9f, 1.4f}, w.LayerMask({"SabadeMive"})), "Basket");
  EXPECT_EQ(TopAt({4, 0.4f}), "");  // below the offset box
  EXPECT_EQ(TopAt({0.2f, 0.2f}), "Guide");
  auto* body = w.Find("Guide")->GetComponent<Rigidbody2D>();
  EXPECT_EQ(body->bodyType, Rigidbody2D::BodyType::Static);
  // The area comes before the body in the scene text, so it must find its body whichever of the
  // two is added first.
  EXPECT_EQ(w.Find("Guide")->GetComponent<Collider2D>()->attachedRigidbody(), body);
}

}  // namespace
}  // namespace kudak

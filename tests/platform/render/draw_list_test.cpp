/*
 * Checks what BuildDrawList makes of a World: which objects are drawn, in what order, with what
 * colour and at which screen pixels. Items are told apart by a number carried in their red
 * channel, so an expected order is just a list of floats. World shapes and canvas images land in
 * two separate lists of the same DrawList. Further tests call the drawing helpers directly, and a
 * table of screens checks that drawing, tap tests and touch positions agree on where a world point
 * is.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/core/screen.h"
#include "platform/render/shape_renderer.h"
#include "platform/ui/image.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

// Makes a colour whose red value names the item; it can be compared exactly where nothing on the
// way changes it.
Color Tag(float r) { return {r, 0, 0, 1}; }

// A world on a 1920 by 1080 screen with one main camera, which most expected pixels below depend
// on.
class DrawListTest : public ::testing::Test {
 protected:
  DrawListTest() {
    world.System<Screen>().SetSize(1920, 1080);
    Object& cam = world.CreateObject("Cam");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
  }
  // Returns the renderer so that a test can change it later; its object is reached through
  // object().
  ShapeRenderer& Square(const char* name, float tag, const char* layer, int order, Object* parent = nullptr) {
    Object& o = world.CreateObject(name, parent);
    auto& s = o.AddComponent<ShapeRenderer>();
    s.color = Tag(tag);
    s.sortingLayer = layer;
    s.sortingOrder = order;
    return s;
  }
  // Builds a new list on each call, so a test can change the world and ask again. One entry per
  // item, in drawing order; at(0) throws if an item has no vertices.
  std::vector<float> WorldTags() {
    DrawList list;
    BuildDrawList(world, list);
    std::vector<float> tags;
    for (auto& i : list.world) tags.push_back(i.vertices.at(0).color.r);
    return tags;
  }
  World world;
};

// "b" comes first in spite of its order of 100, since the layer is compared before the order. "c"
// with 1 precedes the two with 5, and "a" precedes "d" because it was created earlier.
TEST_F(DrawListTest, WorldItemsSortByLayerThenOrderThenCreation) {
  Square("a", 0.1f, "Default", 5);
  Square("b", 0.2f, "Background", 100);
  Square("c", 0.3f, "Default", 1);
  Square("d", 0.4f, "Default", 5);
  EXPECT_EQ(WorldTags(), (std::vector<float>{0.2f, 0.3f, 0.1f, 0.4f}));
}

// "b" is off by its own component, while "c" is itself active and enabled and is hidden by its
// parent alone.
TEST_F(DrawListTest, HiddenObjectsAndDisabledComponentsDrawNothing) {
  Square("a", 0.1f, "Default", 0);
  auto& b = Square("b", 0.2f, "Default", 0);
  Object& parent = world.CreateObject("p");
  Square("c", 0.3f, "Default", 0, &parent);
  parent.SetActive(false);
  b.SetEnabled(false);
  EXPECT_EQ(WorldTags(), (std::vector<float>{0.1f}));
}

// What a component is to the draw list is found once and kept in it; a
// copy must find its own, not draw the object it was copied from.
TEST_F(DrawListTest, ACopyOfADrawnObjectDrawsItself) {
  ShapeRenderer& a = Square("a", 0.1f, "Default", 0);
  // More than a precondition: this build makes the draw list look up the original's component
  // before the copy is taken, which is the state the copy must not inherit.
  ASSERT_EQ(WorldTags(), (std::vector<float>{0.1f}));
  Object& copy = world.Instantiate(a.object());
  copy.GetComponent<ShapeRenderer>()->color = Tag(0.2f);
  EXPECT_EQ(WorldTags(), (std::vector<float>{0.1f, 0.2f}));
  // With the original off, a copy that still drew through it would vanish or show 0.1.
  a.SetEnabled(false);
  EXPECT_EQ(WorldTags(), (std::vector<float>{0.2f}));
}

TEST_F(DrawListTest, WorldPointsMapThroughTheCamera) {
  auto& s = Square("a", 0.1f, "Default", 0);
  s.size = {2, 2};
  s.object().SetLocalPosition({1, 0, 0});
  DrawList list;
  BuildDrawList(world, list);
  ASSERT_EQ(list.world.size(), 1u);
  // 100 pixels per unit at 1080 pixels high; the camera looks at the origin.
  EXPECT_NEAR(list.world[0].vertices[0].pos.x, 960 + 0 * 100, 1e-3);
  // Vertex 0 is the lower left corner: local (-1, -1) moved by (1, 0) is world (0, -1), one unit
  // or 100 pixels below the middle. Screen y grows upwards here.
  EXPECT_NEAR(list.world[0].vertices[0].pos.y, 540 - 100, 1e-3);
}

TEST_F(DrawListTest, CanvasesDrawAboveTheWorldInOrderAndFade) {
  // Created before "Low" but with the higher order, so that creation order alone would give the
  // wrong result.
  Object& top = world.CreateObject("Top");
  top.AddComponent<Canvas>().sortingOrder = 5;
  Object& low = world.CreateObject("Low");
  low.AddComponent<Canvas>().sortingOrder = 1;
  auto image = [&](Object& parent, float tag) -> Image& {
    Object& o = world.CreateObject("img", &parent);
    auto& im = o.AddComponent<Image>();
    im.color = Tag(tag);
    return im;
  };
  image(top, 0.9f);
  image(low, 0.5f);
  image(low, 0.6f);
  // Added after the images, yet it must fade them: alpha drops to 0.5 while red stays as set.
  // "Top" is outside the group and keeps 1.
  low.AddComponent<CanvasGroup>().alpha = 0.5f;
  // Even the highest layer and order used here stay in the world list and cannot lift a shape
  // among the canvases.
  Square("w", 0.1f, "Front", 1000);
  DrawList list;
  BuildDrawList(world, list);
  ASSERT_EQ(list.world.size(), 1u);
  ASSERT_EQ(list.ui.size(), 3u);
  EXPECT_FLOAT_EQ(list.ui[0].vertices[0].color.r, 0.5f);
  EXPECT_FLOAT_EQ(list.ui[0].vertices[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(list.ui[1].vertices[0].color.r, 0.6f);
  EXPECT_FLOAT_EQ(list.ui[2].vertices[0].color.r, 0.9f);
  EXPECT_FLOAT_EQ(list.ui[2].vertices[0].color.a, 1.0f);
}

TEST(DrawHelpers, PolygonTriangulationCoversConcaveShapes) {
  // An L shape: 6 points, 4 triangles, total area 3.
  std::vector<Vec2> l{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  DrawItems out;
  draw::Polygon(out, l, Affine2{}, Color{});
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].indices.size(), 12u);
  float area = 0;
  for (size_t i = 0; i < out[0].indices.size(); i += 3) {
    Vec2 a = out[0].vertices[static_cast<size_t>(out[0].indices[i])].pos;
    Vec2 b = out[0].vertices[static_cast<size_t>(out[0].indices[i + 1])].pos;
    Vec2 c = out[0].vertices[static_cast<size_t>(out[0].indices[i + 2])].pos;
    // Half the cross product of two edges is a triangle's area; the absolute value makes the
    // winding irrelevant. Filling the notch at (1, 1) would give 3.5 instead of 3.
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  EXPECT_NEAR(area, 3, 1e-5);
}

TEST(DrawHelpers, HorizontalFillDrawsThatFractionOfTheWidth) {
  DrawItems out;
  draw::FilledQuad(out, {}, Affine2{}, {0, 0, 100, 10}, Color{}, 1, 0.25f, 0);
  ASSERT_EQ(out.size(), 1u);
  float maxX = 0;
  for (auto& v : out[0].vertices) maxX = std::max(maxX, v.pos.x);
  // A quarter of 100 is 25, and as the largest x it also shows that the fill starts from the left;
  // from the right it would be 100.
  EXPECT_NEAR(maxX, 25, 1e-4);
  out.clear();
  // An empty fill must add no item at all, not a quad of zero width.
  draw::FilledQuad(out, {}, Affine2{}, {0, 0, 100, 10}, Color{}, 1, 0, 0);
  EXPECT_TRUE(out.empty());
}

// Drawing, tap tests (LocalToScreen) and touch positions (ScreenToWorldPoint)
// share one mapping, with a letterboxed camera and with none at all.
struct MappingCase {
  const char* name;
  int width, height;
  bool camera;
  // In fractions of the screen: y 0.125 and height 0.75 of 768 pixels are 96 and 576. Not read
  // when `camera` is false.
  Rect viewport;
  Vec2 expected;  // the screen pixel of world (2, 1)
  bool matchCanvas = false;
};

class ScreenMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ScreenMapping, DrawingTapTestsAndTouchesAgree) {
  const MappingCase& c = GetParam();
  World world;
  world.System<Screen>().SetSize(c.width, c.height);
  if (c.camera) {
    auto& cam = world.CreateObject("Cam").AddComponent<Camera>();
    cam.viewport = c.viewport;
    cam.matchCanvas = c.matchCanvas;
  }
  Object& o = world.CreateObject("Square");
  o.SetLocalPosition({2, 1, 0});
  o.AddComponent<ShapeRenderer>().size = {1, 1};
  DrawList list;
  BuildDrawList(world, list);
  ASSERT_EQ(list.world.size(), 1u);
  // Starts inside out, so the first vertex sets both corners. The middle of the box is the
  // square's position whatever the order of its vertices.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (auto& v : list.world[0].vertices) {
    lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
    hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
  }
  Vec2 drawn = (lo + hi) * 0.5f;
  EXPECT_NEAR(drawn.x, c.expected.x, 1e-2);
  EXPECT_NEAR(drawn.y, c.expected.y, 1e-2);
  Vec2 tapped = LocalToScreen(o, {0, 0});
  EXPECT_NEAR(tapped.x, c.expected.x, 1e-2);
  EXPECT_NEAR(tapped.y, c.expected.y, 1e-2);
  // The way back: the expected pixel must lead to world (2, 1), so the tolerance here is in world
  // units, not pixels.
  Vec2 touched = ScreenToWorldPoint(world, c.expected);
  EXPECT_NEAR(touched.x, 2, 1e-3);
  EXPECT_NEAR(touched.y, 1, 1e-3);
}

// Expected pixels are the screen's middle plus 2 units across and 1 up, at that row's scale. A
// plain camera fits 10.8 units into its viewport's height. With matchCanvas the smaller of width /
// 19.2 and height / 10.8 applies: 1024 by 768 gives 53.3 against 71.1, so the width decides, and
// 2000 by 1000 gives 104.2 against 92.6, so the height does.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenMapping,
    ::testing::Values(
        MappingCase{"Camera16x9", 1920, 1080, true, {0, 0, 1, 1}, {960 + 200, 540 + 100}},
        // 576 pixels high from y = 96: 53.3 pixels per unit
        MappingCase{"Letterboxed4x3", 1024, 768, true, {0, 0.125f, 1, 0.75f},
                    {512 + 2 * 576 / 10.8f, 384 + 576 / 10.8f}},
        MappingCase{"NoCamera16x9", 1920, 1080, false, {}, {960 + 200, 540 + 100}},
        MappingCase{"NoCamera4x3", 1024, 768, false, {}, {512 + 2 * 768 / 10.8f, 384 + 768 / 10.8f}},
        // The reference width in view, as a canvas scales: 1024 / 19.2 pixels per unit.
        MappingCase{"MatchCanvas4x3", 1024, 768, true, {0, 0, 1, 1}, {512 + 2 * 1024 / 19.2f, 384 + 1024 / 19.2f}, true},
        MappingCase{"MatchCanvas2x1", 2000, 1000, true, {0, 0, 1, 1}, {1000 + 2 * 1000 / 10.8f, 500 + 1000 / 10.8f},
                    true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kudak

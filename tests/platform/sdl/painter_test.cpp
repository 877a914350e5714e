// The painter on SDL's software renderer: what a draw list puts where.
#include "platform/sdl/painter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/sdl/image.h"
#include "platform/sdl/offscreen.h"
#include "platform/render/shape_renderer.h"
#include "platform/core/world.h"
#include "support/pictures.h"

namespace kudak {
namespace {

// Channels are ints, not bytes, so the differences taken in Near can go below zero without
// wrapping. Alpha is left out because no test here reads it back.
struct Rgb {
  int r, g, b;
};

// Rows count from the top while draw lists count from the bottom, so in a 100-pixel-high target a
// box at engine y 0..10 is found in rows 90..99.
Rgb PixelAt(const RgbaImage& img, int x, int yFromTop) {
  const uint8_t* p = img.At(x, yFromTop);
  return {p[0], p[1], p[2]};
}

// Compares channel by channel. The default slack of 3 absorbs the rounding of 8-bit blending;
// tests that expect blended values widen it to 4.
bool Near(Rgb a, Rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A quad in engine pixels (origin bottom-left).
DrawItem Box(Rect r, Color c, Sprite texture = {}) {
  DrawItems out;
  draw::Quad(out, texture, Affine2{}, r, {0, 0, 1, 1}, c);
  return out.front();
}

// A w x h picture of one colour; `hole` leaves its middle clear.
RgbaImage Flat(int w, int h, Rgb c, uint8_t alpha = 255, bool hole = false) {
  // With `hole`, the clear part is the middle half of each side: in a 16 x 16 picture, x and y
  // from 4 to 11. Those pixels keep their colour and lose just their alpha.
  return test::MakePicture(w, h, [&](int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b);
    const bool middle = x >= w / 4 && x < w * 3 / 4 && y >= h / 4 && y < h * 3 / 4;
    p[3] = hole && middle ? 0 : alpha;
  });
}

// kSky must stay equal to the clear colour the fixture sets, since tests use it to mean "nothing
// was drawn here".
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kMagenta{255, 0, 255}, kSky{0, 128, 255};

class PainterTest : public ::testing::Test {
 protected:
  PainterTest() {
    // Written as 128 / 255 so that the clear colour lands on the byte value 128 that kSky holds.
    list.clearColor = {0, 128 / 255.0f, 1, 1};
    // The viewport is the whole target, so there are no letterbox bars unless a test narrows it.
    list.worldViewport = {0, 0, 100, 100};
  }
  // One painter serves a whole test, so its caches and counters carry over from one Paint to the
  // next. Tests that count pictures, texts or log lines rely on that.
  OffscreenPainter canvas{100, 100, {KUDAK_TEST_FONT_DIR}};
  DrawList list;
};

// The box covers rows 90..99 from the top. Were the vertical axis not flipped, the red would turn
// up at row 5, which is why that pixel is checked for sky as well.
TEST_F(PainterTest, EngineSpaceIsBottomUpAndTheClearColourFillsTheViewport) {
  list.world.push_back(Box({0, 0, 10, 10}, Color::Red()));
  RgbaImage img = canvas.Paint(list);
  ASSERT_EQ(img.width, 100);
  EXPECT_TRUE(Near(PixelAt(img, 5, 95), kRed)) << "the box belongs at the bottom-left";
  EXPECT_TRUE(Near(PixelAt(img, 5, 5), kSky));
  EXPECT_TRUE(Near(PixelAt(img, 50, 50), kSky));
}

// The viewport spans engine y 20..80, so rows 0..19 and 80..99 are bars. They come out black, not
// in the clear colour, and the world box, though as large as the target, is cut to the middle. The
// UI box lies wholly in the lower bar.
TEST_F(PainterTest, WorldItemsStayInsideTheLetterboxAndUiItemsDoNot) {
  list.worldViewport = {0, 20, 100, 60};  // bars of 20 pixels above and below
  list.world.push_back(Box({0, 0, 100, 100}, Color::Red()));
  list.ui.push_back(Box({0, 0, 10, 10}, Color::White()));
  RgbaImage img = canvas.Paint(list);
  EXPECT_TRUE(Near(PixelAt(img, 50, 5), kBlack)) << "top bar";
  EXPECT_TRUE(Near(PixelAt(img, 50, 50), kRed));
  EXPECT_TRUE(Near(PixelAt(img, 50, 95), kBlack)) << "bottom bar";
  EXPECT_TRUE(Near(PixelAt(img, 5, 95), Rgb{255, 255, 255})) << "the UI draws over the bar";
}

// Half-transparent blue over red gives 255 * 0.5, about 128, in both channels. Drawn the other way
// round, the opaque red would cover the blue and leave none of it, so the same numbers check the
// order too.
TEST_F(PainterTest, LaterItemsDrawOverEarlierOnesAndAlphaBlends) {
  list.world.push_back(Box({0, 0, 50, 50}, Color::Red()));
  list.world.push_back(Box({0, 0, 50, 50}, Color{0, 0, 1, 0.5f}));
  RgbaImage img = canvas.Paint(list);
  Rgb p = PixelAt(img, 25, 75);
  EXPECT_NEAR(p.r, 128, 3);
  EXPECT_NEAR(p.b, 128, 3);
}

TEST_F(PainterTest, AMissingPictureIsAMagentaBoxLoggedOnceByName) {
  LogCapture log;
  auto standIn = SpriteAsset::StandIn("pictures/gone.png");
  standIn->path = "pictures/gone.png";
  Sprite sprite{std::shared_ptr<const SpriteAsset>(standIn)};
  list.world.push_back(Box({10, 10, 30, 30}, Color::White(), sprite));
  ASSERT_TRUE(list.world.back().missingPicture);
  RgbaImage img = canvas.Paint(list);
  // The second frame draws the same item again; the count below must still be one.
  canvas.Paint(list);
  EXPECT_TRUE(Near(PixelAt(img, 25, 75), kMagenta));
  EXPECT_EQ(log.Count("pictures/gone.png"), 1u);
}

// Adds a directory of real files to the painter fixture, with a source and cache to load them
// through. Tests write a PNG into `dir` first and then Load it by its name relative to that
// directory.
class PictureFiles : public PainterTest {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    // Tests within one process reuse the path, which TearDown empties in between.
    dir = (std::filesystem::temp_directory_path() / ("kudak-painter-" + std::to_string(::getpid()))).string();
    Files::MakeDirectories(dir);
    source = std::make_shared<DirectorySource>(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  Sprite Load(const std::string& path) { return LoadAsset<SpriteAsset>(cache, source, path); }

  std::string dir;
  std::shared_ptr<const AssetSource> source;
  AssetCache cache;
};

// The second box blends at half alpha with the sky: green is (255 + 128) / 2, about 191, and blue
// 255 / 2, about 128. The two items differ in colour yet share one texture, so the tint is applied
// when drawing and not baked into the picture.
TEST_F(PictureFiles, APictureIsDrawnTintedByItsColour) {
  ASSERT_TRUE(SavePng(Files::Join(dir, "green.png"), Flat(4, 4, {0, 255, 0})));
  Sprite s = Load("green.png");
  ASSERT_TRUE(s);
  ASSERT_FALSE(s->missing);
  list.world.push_back(Box({0, 0, 40, 40}, Color::White(), s));
  list.world.push_back(Box({50, 0, 40, 40}, Color{1, 1, 1, 0.5f}, s));
  RgbaImage img = canvas.Paint(list);
  EXPECT_TRUE(Near(PixelAt(img, 20, 80), Rgb{0, 255, 0}));
  EXPECT_TRUE(Near(PixelAt(img, 70, 80), Rgb{0, 191, 128}, 4)) << "half green over the sky";
  EXPECT_EQ(canvas.painter().stats().pictures, 1u) << "one texture for both items";
}

TEST_F(PictureFiles, PicturesSharingAnAtlasPageKeepTheirOwnPixelsTheRightWayRound) {
  // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
  RgbaImage quads = test::MakePicture(16, 16, [](int x, int y, uint8_t* p) {
    bool right = x >= 8, bottom = y >= 8;
    // Red is set top-left and bottom-right, green on the whole right half, blue on the whole
    // bottom half. The bottom-right quarter gets all three and is white, so a flip along either
    // axis, or a swap of the two, changes what the samples below read.
    p[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
    p[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
    p[2] = bottom ? 255 : 0;
    p[3] = 255;
  });
  ASSERT_TRUE(SavePng(Files::Join(dir, "quads.png"), quads));
  ASSERT_TRUE(SavePng(Files::Join(dir, "black.png"), Flat(16, 16, kBlack)));
  // The black picture comes first, so pixels taken from the wrong picture would show up as black
  // in the quadrants.
  list.world.push_back(Box({0, 0, 40, 40}, Color::White(), Load("black.png")));
  list.world.push_back(Box({50, 50, 40, 40}, Color::White(), Load("quads.png")));
  RgbaImage img = canvas.Paint(list);
  EXPECT_TRUE(Near(PixelAt(img, 20, 80), kBlack));
  // The quad spans x 50..90 and, from the top, y 10..50.
  EXPECT_TRUE(Near(PixelAt(img, 58, 18), kRed));
  // Samples sit 8 and 32 pixels into a 40-pixel box. At 2.5 pixels a texel that is around texels 3
  // and 12 of 16, well away from the quadrant borders, where filtering could mix colours.
  EXPECT_TRUE(Near(PixelAt(img, 82, 18), Rgb{0, 255, 0}));
  EXPECT_TRUE(Near(PixelAt(img, 58, 42), Rgb{0, 0, 255}));
  EXPECT_TRUE(Near(PixelAt(img, 82, 42), Rgb{255, 255, 255}));
  EXPECT_EQ(canvas.painter().stats().pictures, 2u);
}

TEST_F(PictureFiles, APictureThatDoesNotDecodeIsMagentaAndLogged) {
  // A valid PNG header (so the asset loads and knows its size) over junk.
  Files::Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                      0, 0, 0, 8, 0, 0, 0, 8, 8, 6, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ASSERT_TRUE(Files::WriteAtomic(Files::Join(dir, "broken.png"), png));
  Sprite s = Load("broken.png");
  ASSERT_TRUE(s);
  // Capturing starts after the load, so the line that names the file must come from painting it.
  LogCapture log;
  list.world.push_back(Box({0, 0, 40, 40}, Color::White(), s));
  RgbaImage img = canvas.Paint(list);
  EXPECT_TRUE(Near(PixelAt(img, 20, 80), kMagenta));
  EXPECT_TRUE(log.Contains("broken.png"));
}

// Detail follows the ratio of the target to the reference screen, not the size of the box, which
// stays 40 pixels throughout. Pictures are made again when the target grows and are left alone
// when it shrinks.
TEST_F(PictureFiles, PicturesKeepOnlyTheDetailTheTargetShowsAndGrowWithIt) {
  ASSERT_TRUE(SavePng(Files::Join(dir, "big.png"), Flat(400, 400, {0, 255, 0})));
  // The 100 x 100 target shows a tenth, kept in steps of 1/16: 2/16.
  canvas.painter().SetReferenceScreen(1000, 1000);
  list.world.push_back(Box({0, 0, 40, 40}, Color::White(), Load("big.png")));
  RgbaImage img = canvas.Paint(list);
  EXPECT_TRUE(Near(PixelAt(img, 20, 80), Rgb{0, 255, 0}));
  // A tenth is 1.6 sixteenths, rounded up to 2, and 400 * 2 / 16 is 50 pixels a side at four bytes
  // a pixel.
  EXPECT_EQ(canvas.painter().stats().pictureBytes, 50u * 50 * 4);
  // Twice the target: made again with more detail (4/16). Smaller again: kept.
  canvas.painter().Paint(list, 200, 200);
  // 200 / 1000 is 3.2 sixteenths, rounded up to 4, so each side is 400 * 4 / 16 = 100 pixels.
  EXPECT_EQ(canvas.painter().stats().pictureBytes, 100u * 100 * 4);
  canvas.painter().Paint(list, 100, 100);
  EXPECT_EQ(canvas.painter().stats().pictureBytes, 100u * 100 * 4);
  // The more detailed version replaced the first one instead of being kept beside it.
  EXPECT_EQ(canvas.painter().stats().pictures, 1u);
}

TEST_F(PictureFiles, ALargePictureArrivesWholeAndTheRightWayUp) {
  // Taller than one band of uploaded rows and not a whole number of them.
  RgbaImage img = Flat(300, 70, {255, 0, 0});
  // Recolours the lower half in place, so rows 0..34 stay red and rows 35..69 turn blue.
  for (int y = 35; y < 70; ++y)
    for (int x = 0; x < 300; ++x) img.At(x, y)[0] = 0, img.At(x, y)[2] = 255;
  ASSERT_TRUE(SavePng(Files::Join(dir, "tall.png"), img));
  list.worldViewport = {0, 0, 300, 100};
  list.world.push_back(Box({0, 0, 300, 100}, Color::White(), Load("tall.png")));
  OffscreenPainter wide(300, 100, {KUDAK_TEST_FONT_DIR});
  RgbaImage out = wide.Paint(list);
  // The 70 rows are stretched over 100, which puts the colour change at row 50. Samples at 45 and
  // 55 bracket it, and the one at (299, 95) checks that the last column and the bottom rows
  // arrived.
  EXPECT_TRUE(Near(PixelAt(out, 150, 5), kRed));
  EXPECT_TRUE(Near(PixelAt(out, 150, 45), kRed));
  EXPECT_TRUE(Near(PixelAt(out, 150, 55), Rgb{0, 0, 255}));
  EXPECT_TRUE(Near(PixelAt(out, 299, 95), Rgb{0, 0, 255}));
  // All 300 x 70 pixels are kept, since this painter is given no larger reference screen.
  EXPECT_EQ(wide.painter().stats().pictureBytes, 300u * 70 * 4);
}

// Several new pictures in one frame each land where they belong, and a
// damaged one among them is the magenta box.
TEST_F(PictureFiles, ManyNewPicturesInOneFrameEachArriveAndABadOneIsMagenta) {
  // The pictures differ in width as well as colour, from 300 down to 100 pixels, so they cannot be
  // mistaken for one another by size.
  const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(SavePng(Files::Join(dir, "c" + std::to_string(i) + ".png"), Flat(300 - i * 50, 40, colours[i])));
  // Cutting the file in half leaves the signature and header at its front whole, so the asset
  // still loads and the damage shows when the pixels are decoded.
  Files::Bytes bad = *Files::Read(Files::Join(dir, "c0.png"));
  bad.resize(bad.size() / 2);
  ASSERT_TRUE(Files::WriteAtomic(Files::Join(dir, "bad.png"), bad));
  for (int i = 0; i < 5; ++i)
    list.world.push_back(Box({0, i * 20.0f, 100, 20}, Color::White(), Load("c" + std::to_string(i) + ".png")));
  LogCapture log;
  // Drawn last, over the corner of picture 0. It covers x 0..10, so the samples at x 50 below are
  // clear of it.
  list.world.push_back(Box({0, 0, 10, 10}, Color::White(), Load("bad.png")));
  RgbaImage img = canvas.Paint(list);
  // Picture i fills engine y from i * 20 to i * 20 + 20, so its middle is at row 90 - i * 20: row
  // 90 for the first and row 10 for the last.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(PixelAt(img, 50, 90 - i * 20), colours[i])) << "picture " << i;
  EXPECT_TRUE(Near(PixelAt(img, 5, 95), kMagenta));
  EXPECT_TRUE(log.Contains("bad.png"));
  // The picture that failed to decode is counted too.
  EXPECT_EQ(canvas.painter().stats().pictures, 6u);
}

TEST(PainterBudget, PicturesDrawnThisFrameStayOverTheBudgetAndTheOthersGo) {
  // 1100 x 1100 pictures on a target they do not exceed: about 4.6 MB each.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("kudak-budget-" + std::to_string(::getpid()))).string();
  Files::MakeDirectories(dir);
  auto source = std::make_shared<DirectorySource>(dir);
  AssetCache cache;
  OffscreenPainter canvas(1200, 1200, {KUDAK_TEST_FONT_DIR});
  const int n = static_cast<int>(Painter::kPictureBudget / (1100u * 1100 * 4)) + 2;
  DrawList l;
  l.worldViewport = {0, 0, 1200, 1200};
  DrawItems all;
  for (int i = 0; i <= n; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    ASSERT_TRUE(SavePng(Files::Join(dir, name), Flat(1100, 1100, {i * 20, 0, 0})));
    all.push_back(Box({i * 10.0f, 0, 10, 10}, Color::White(), LoadAsset<SpriteAsset>(cache, source, name)));
  }
  l.world.assign(all.begin(), all.begin() + n);
  canvas.painter().Paint(l, 1200, 1200);
  EXPECT_EQ(canvas.painter().stats().pictures, static_cast<size_t>(n)) << "a frame's pictures are all kept";
  l.world = {all[static_cast<size_t>(n)]};
  canvas.painter().Paint(l, 1200, 1200);
  EXPECT_LE(canvas.painter().stats().pictureBytes, Painter::kPictureBudget);
  EXPECT_GE(canvas.painter().stats().pictures, 1u);
  std::filesystem::remove_all(dir);
}

// Whatever a full-screen picture leaves visible must still be drawn: only
// an opaque one at full alpha over every pixel hides what is under it, be
// that the canvases below it or the world (a game board under the pause
// panel's veil).
TEST_F(PictureFiles, OnlyAnOpaqueFullScreenPictureHidesWhatIsUnderIt) {
  ASSERT_TRUE(SavePng(Files::Join(dir, "opaque.png"), Flat(16, 16, {0, 255, 0})));
  ASSERT_TRUE(SavePng(Files::Join(dir, "holed.png"), Flat(16, 16, {0, 255, 0}, 255, true)));
  ASSERT_TRUE(SavePng(Files::Join(dir, "red.png"), Flat(16, 16, kRed)));
  const DrawItem red = Box({0, 0, 100, 100}, Color::White(), Load("red.png"));
  // `top` is drawn over a full red picture. `centre` and `corner` are the colours expected at the
  // middle of the target and at the middle of its left edge.
  struct Case {
    const char* what;
    DrawItem top;
    // Expected values: half alpha over red gives 128 of each colour, and the veil leaves 255 - 136
    // = 119 of the red. The hole covers 25..75 of the 100 pixels, so its edge sample is still
    // green. The box that starts at x 1 leaves column 0 red.
    Rgb centre, corner;
  } cases[] = {
      {"opaque, whole target", Box({0, 0, 100, 100}, Color::White(), Load("opaque.png")), {0, 255, 0}, {0, 255, 0}},
      {"opaque at half alpha", Box({0, 0, 100, 100}, Color{1, 1, 1, 0.5f}, Load("opaque.png")), {128, 128, 0},
       {128, 128, 0}},
      {"with a clear pixel", Box({0, 0, 100, 100}, Color::White(), Load("holed.png")), {255, 0, 0}, {0, 255, 0}},
      {"short of the edge", Box({1, 0, 99, 100}, Color::White(), Load("opaque.png")), {0, 255, 0}, {255, 0, 0}},
      {"a flat black veil", Box({0, 0, 100, 100}, Color{0, 0, 0, 136 / 255.0f}), {119, 0, 0}, {119, 0, 0}},
  };
  for (const Case& c : cases) {
    // The red picture goes once into the UI list and once into the world list, because what lies
    // underneath may be skipped in either place. The top item is a UI item both times.
    for (const bool inWorld : {false, true}) {
      list.world.clear();
      list.ui.clear();
      (inWorld ? list.world : list.ui).push_back(red);
      list.ui.push_back(c.top);
      RgbaImage img = canvas.Paint(list);
      const char* under = inWorld ? ", over the world" : ", over a canvas";
      EXPECT_TRUE(Near(PixelAt(img, 50, 49), c.centre, 4)) << c.what << under;
      EXPECT_TRUE(Near(PixelAt(img, 0, 50), c.corner, 4)) << c.what << under;
    }
  }
  list.world.clear();
  // Four corners but one triangle drawn twice: half the target still red.
  DrawItem half = cases[0].top;
  // The item still has six indices and vertices at all four corners, so counting either would take
  // it for a full cover. Only the triangles themselves show that half the target is bare.
  half.indices = {half.indices[0], half.indices[1], half.indices[2], half.indices[0], half.indices[1], half.indices[2]};
  list.ui = {red, half};
  RgbaImage img = canvas.Paint(list);
  // Either of the two opposite corners will do, so the test does not depend on which half the
  // first triangle covers.
  EXPECT_TRUE(Near(PixelAt(img, 3, 3), kRed) || Near(PixelAt(img, 96, 96), kRed)) << "one triangle";
}

// Runs of one texture are handed to SDL together: each item still lands
// in its place in the order, and a picture of its own still blends or
// replaces as its own item asks.
TEST_F(PictureFiles, ItemsKeepTheirOrderAndBlendingWhenRunsOfOneTextureAreDrawnTogether) {
  ASSERT_TRUE(SavePng(Files::Join(dir, "green.png"), Flat(16, 16, {0, 255, 0})));
  ASSERT_TRUE(SavePng(Files::Join(dir, "blue.png"), Flat(16, 16, {0, 0, 255})));
  ASSERT_TRUE(SavePng(Files::Join(dir, "large.png"), Flat(300, 300, {0, 255, 0})));  // a texture of its own
  const Sprite green = Load("green.png"), blue = Load("blue.png"), large = Load("large.png");
  const DrawItem red = Box({0, 0, 100, 100}, Color::Red());
  struct Case {
    const char* what;
    std::vector<DrawItem> items;
    Rgb left, right;  // at (25, 50) and (75, 50)
  } cases[] = {
      {"a flat box between two of one picture",
       {Box({0, 0, 100, 100}, Color::White(), green), red, Box({50, 0, 50, 100}, Color::White(), green)},
       {255, 0, 0}, {0, 255, 0}},
      {"another picture of the page between two of one",
       {Box({0, 0, 100, 100}, Color::White(), green), Box({0, 0, 100, 100}, Color::White(), blue),
        Box({50, 0, 50, 100}, Color::White(), green)},
       {0, 0, 255}, {0, 255, 0}},
      {"a picture of its own whole, then at half alpha",
       {red, Box({0, 0, 50, 100}, Color::White(), large), Box({50, 0, 50, 100}, Color{1, 1, 1, 0.5f}, large)},
       {0, 255, 0}, {128, 128, 0}},
      {"a picture of its own at half alpha, then whole",
       {red, Box({50, 0, 50, 100}, Color{1, 1, 1, 0.5f}, large), Box({0, 0, 50, 100}, Color::White(), large)},
       {0, 255, 0}, {128, 128, 0}},
  };
  for (const Case& c : cases) {
    for (const bool inWorld : {true, false}) {
      list.world.clear();
      list.ui.clear();
      for (const DrawItem& item : c.items) (inWorld ? list.world : list.ui).push_back(item);
      RgbaImage img = canvas.Paint(list);
      const char* where = inWorld ? ", in the world" : ", on a canvas";
      EXPECT_TRUE(Near(PixelAt(img, 25, 50), c.left, 4)) << c.what << where;
      EXPECT_TRUE(Near(PixelAt(img, 75, 50), c.right, 4)) << c.what << where;
    }
  }
}

// The quad has four vertices, so index 7 points past them. The item is dropped and painting goes
// on: the pixel checked lies inside the box and still shows the sky.
TEST_F(PainterTest, BadMeshIndicesAreSkippedWithALogLine) {
  LogCapture log;
  DrawItem bad = Box({0, 0, 50, 50}, Color::Red());
  bad.indices = {0, 1, 7};
  list.world.push_back(bad);
  RgbaImage img = canvas.Paint(list);
  EXPECT_TRUE(Near(PixelAt(img, 10, 90), kSky));
  EXPECT_TRUE(log.Contains("indices"));
}

TEST_F(PainterTest, TextIsTintedInItsBoxAndCachedAcrossColours) {
  OffscreenPainter wide(400, 100, {KUDAK_TEST_FONT_DIR});
  DrawList l;
  l.clearColor = Color::White();
  l.worldViewport = {0, 0, 400, 100};
  DrawItem t;
  t.kind = DrawItem::Kind::Text;
  t.text = "سلام";
  t.rtl = true;
  t.fontSize = 40;
  t.color = Color::Red();
  // The transform marks the middle of the box, so a width of 200 around x 200 gives the span
  // 100..300.
  t.box = {200, 80};
  t.align = TextAlign::Right;
  t.transform = Affine2{1, 0, 0, 1, 200, 50};  // the box spans x 100..300
  l.ui.push_back(t);
  RgbaImage img = wide.Paint(l);
  int inkLeft = 400, inkRight = -1, reddish = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 400; ++x) {
      Rgb p = PixelAt(img, x, y);
      // On a white ground green falls for red and for black ink alike, so this finds ink of either
      // colour. `reddish` then counts the pixels that really took the tint.
      if (p.g < 128) {
        inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
        reddish += p.r > 200 && p.b < 128;
      }
    }
  // Must come before the bounds: with no ink the starting values 400 and -1 would pass both of the
  // next two checks.
  ASSERT_GE(inkRight, 0) << "no text drawn";
  EXPECT_GE(inkLeft, 100);
  EXPECT_LE(inkRight, 300);
  EXPECT_GT(inkRight, 280) << "right-aligned text ends at the box's right edge";
  EXPECT_GT(reddish, 50);
  l.ui[0].color = Color::Black();
  wide.Paint(l);
  // The second frame changed just the colour and rendered nothing new, so colour is no part of
  // what identifies a cached text.
  EXPECT_EQ(wide.painter().stats().textsRendered, 1u);
}

// The first text is drawn in one frame and then replaced. After twice the sweep interval it must
// be gone, while the second, drawn in each of those frames, stays cached.
TEST_F(PainterTest, TextsNotDrawnForAWhileAreDropped) {
  DrawItem t;
  t.kind = DrawItem::Kind::Text;
  t.text = "یک";
  t.fontSize = 20;
  t.transform = Affine2{1, 0, 0, 1, 50, 50};
  list.ui = {t};
  canvas.Paint(list);
  list.ui[0].text = "دو";
  for (uint64_t f = 0; f <= 2 * Painter::kTextSweepFrames; ++f) canvas.Paint(list);
  EXPECT_EQ(canvas.painter().stats().texts, 1u);
  EXPECT_EQ(canvas.painter().stats().textsRendered, 2u) << "a text drawn every frame is rendered once";
}

// Each frame brings one text never seen before, 400 in all, beside a label that stays the same. If
// the space the label occupies were reused while it is still drawn, its ink would vanish or
// change.
TEST(PainterAtlas, AStreamOfNewTextsKeepsTheSteadyOnesDrawn) {
  // A counter's values fill atlas pages; the pages are recycled and the
  // label drawn every frame stays right.
  OffscreenPainter canvas(200, 100, {KUDAK_TEST_FONT_DIR});
  DrawList l;
  l.clearColor = Color::White();
  l.worldViewport = {0, 0, 200, 100};
  DrawItem label;
  label.kind = DrawItem::Kind::Text;
  label.text = "سلام";
  label.rtl = true;
  label.fontSize = 40;
  label.color = Color::Black();
  label.transform = Affine2{1, 0, 0, 1, 100, 50};
  DrawItem counter = label;
  counter.transform = Affine2{1, 0, 0, 1, 100, -500};  // off screen: only its texture matters
  RgbaImage img;
  for (int i = 0; i < 400; ++i) {
    counter.text = "سکه " + std::to_string(100000 + i);
    l.ui = {counter, label};
    img = canvas.Paint(l);
  }
  // Counts dark pixels in the last frame. The counter is off screen and the ground is white, so
  // they can come from the label alone.
  int ink = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) ink += img.At(x, y)[0] < 100;
  EXPECT_GT(ink, 200) << "the label is gone";
  // One new counter text a frame, each allowed to live for at most two sweep intervals, plus the
  // label.
  EXPECT_LE(canvas.painter().stats().texts, 2 * Painter::kTextSweepFrames + 1);
}

TEST(PainterAtlas, PagesOfTextsNoLongerDrawnAreGivenBack) {
  OffscreenPainter canvas(200, 100, {KUDAK_TEST_FONT_DIR});
  DrawList l;
  l.worldViewport = {0, 0, 200, 100};
  DrawItem t;
  t.kind = DrawItem::Kind::Text;
  t.fontSize = 40;
  t.color = Color::Black();
  t.transform = Affine2{1, 0, 0, 1, 100, 50};
  // All 200 texts land on the same spot. That does no harm, since the test looks at the page
  // counts and not at pixels.
  for (int i = 0; i < 200; ++i) {  // one busy frame: more texts than a page holds
    t.text = "سکه " + std::to_string(100000 + i);
    l.ui.push_back(t);
  }
  canvas.Paint(l);
  ASSERT_GT(canvas.painter().stats().atlasPages, 1u);
  l.ui.clear();
  for (uint64_t f = 0; f <= 2 * Painter::kTextSweepFrames; ++f) canvas.Paint(l);
  EXPECT_EQ(canvas.painter().stats().texts, 0u);
  // Zero, not one: even the last page is released once no text is left on it.
  EXPECT_EQ(canvas.painter().stats().atlasPages, 0u) << "empty pages stay until a new world";
}

TEST_F(PictureFiles, PicturesOfASourceThatIsGoneAreLetGoWhileOthersStay) {
  ASSERT_TRUE(SavePng(Files::Join(dir, "small.png"), Flat(8, 8, {0, 255, 0})));
  ASSERT_TRUE(SavePng(Files::Join(dir, "large.png"), Flat(300, 300, {0, 0, 255})));
  // Comes from the fixture's own source, which outlives the block below.
  Sprite kept = Load("small.png");
  {
    AssetCache packCache;
    auto pack = std::make_shared<DirectorySource>(dir);  // a game's pack, say
    // The same small.png is also loaded through the second source. The count of three shows that
    // pictures are told apart by their source and not by path alone.
    list.world = {Box({0, 0, 40, 40}, Color::White(), LoadAsset<SpriteAsset>(packCache, pack, "small.png")),
                  Box({50, 0, 40, 40}, Color::White(), LoadAsset<SpriteAsset>(packCache, pack, "large.png")),
                  Box({0, 50, 40, 40}, Color::White(), kept)};
    canvas.Paint(list);
    ASSERT_EQ(canvas.painter().stats().pictures, 3u);
    // The draw items hold sprites of the pack, so they have to go before the block ends; otherwise
    // they would keep its assets alive.
    list.world.clear();
  }
  // Nothing is drawn in these frames, not even `kept`. It survives because its source still
  // exists, and the other two go because theirs does not.
  for (uint64_t f = 0; f <= Painter::kTextSweepFrames; ++f) canvas.Paint(list);
  EXPECT_EQ(canvas.painter().stats().pictures, 1u);
  list.world = {Box({0, 0, 40, 40}, Color::White(), kept)};
  EXPECT_TRUE(Near(PixelAt(canvas.Paint(list), 20, 80), Rgb{0, 255, 0}));
}

// Free memory goes back once, after the last of a burst of new pictures,
// not while they keep coming and not for pictures already made.
TEST_F(PictureFiles, FreeMemoryIsHandedBackOnceNewPicturesStopComing) {
  auto returns = [&] { return canvas.painter().stats().memoryReturns; };
  for (uint64_t f = 0; f <= Painter::kQuietFrames; ++f) canvas.Paint(list);
  EXPECT_EQ(returns(), 0u) << "nothing was made";
  std::vector<Sprite> sprites;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    ASSERT_TRUE(SavePng(Files::Join(dir, name), Flat(8, 8, {0, 255, 0})));
    sprites.push_back(Load(name));
  }
  // A new picture every ten frames, each drawn on from then on.
  const uint64_t gap = 10;
  // If the gap were as long as the quiet period, memory could be handed back between two pictures
  // and the first check after the loop would fail.
  static_assert(gap < Painter::kQuietFrames);
  for (uint64_t f = 0; f < 3 * gap; ++f) {
    // New pictures come at frames 0, 10 and 20. The list only grows, so earlier ones are drawn on
    // while later ones arrive.
    if (f % gap == 0) list.world.push_back(Box({0, 0, 40, 40}, Color::White(), sprites[f / gap]));
    canvas.Paint(list);
  }
  EXPECT_EQ(returns(), 0u) << "pictures are still coming";
  // Nine frames have passed since the picture at frame 20. These bring the quiet stretch to
  // kQuietFrames - 1, one short of the limit, and the single Paint after them completes it.
  for (uint64_t f = 0; f < Painter::kQuietFrames - gap; ++f) canvas.Paint(list);
  EXPECT_EQ(returns(), 0u);
  canvas.Paint(list);
  EXPECT_EQ(returns(), 1u) << "quiet since the last one";
  for (uint64_t f = 0; f <= 2 * Painter::kQuietFrames; ++f) canvas.Paint(list);
  EXPECT_EQ(returns(), 1u) << "the same pictures drawn again make nothing";
}

// Runs the whole way from world objects through the camera to pixels, where the other painter
// tests build their draw lists by hand.
TEST(PainterWorld, PaintsAWorldThroughItsCamera) {
  World world;
  Object& cam = world.CreateObject("Cam");
  auto& c = cam.AddComponent<Camera>();
  c.backgroundColor = {0, 128 / 255.0f, 1, 1};
  c.orthographicSize = 4.5f;  // 10 pixels a unit at 90 pixels high
  Object& ball = world.CreateObject("Ball");
  // Four units left of the middle at 10 pixels a unit is x 80 - 40 = 40. The radius is 10 pixels,
  // so row 30, 15 above the centre at row 45, is already sky.
  ball.SetLocalPosition({-4, 0, 0});
  auto& shape = ball.AddComponent<ShapeRenderer>();
  shape.shape = ShapeKind::Circle;
  shape.radius = 1;
  shape.color = Color::Red();
  OffscreenPainter canvas(160, 90, {KUDAK_TEST_FONT_DIR});
  RgbaImage img = canvas.PaintWorld(world);
  ASSERT_EQ(img.width, 160);
  EXPECT_TRUE(Near(PixelAt(img, 40, 45), kRed)) << "the ball, 40 pixels left of the centre";
  EXPECT_TRUE(Near(PixelAt(img, 80, 45), kSky));
  EXPECT_TRUE(Near(PixelAt(img, 40, 30), kSky)) << "above the ball";
}

}  // namespace
}  // namespace kudak

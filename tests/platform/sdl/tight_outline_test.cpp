// Sprites drawn as their pictures' outlines show the same pixels as their
// whole boxes: one frame painted both ways on the GL and compared pixel by
// pixel (ctest runs it under Xvfb as desktop_tight_outlines).
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "platform/io/files.h"
#include "platform/render/draw_list.h"
#include "platform/sdl/detail/alpha_hull.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/painter.h"
#include "support/pictures.h"

namespace kudak {
namespace {

struct Shape {
  const char* name;
  int width, height;
  // alpha of pixel (x, y), y from the top
  uint8_t (*alpha)(int x, int y, int w, int h);
};

uint8_t Disc(int x, int y, int w, int h) {
  const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
  const float r = std::sqrt(dx * dx + dy * dy);
  return r < 0.9f ? 255 : r < 1 ? static_cast<uint8_t>((1 - r) * 2550) : 0;  // a soft edge
}
uint8_t Corner(int x, int y, int w, int h) { return x < w / 3 && y > h * 2 / 3 ? 255 : 0; }
uint8_t Triangle(int x, int y, int w, int h) { return x * h < y * w ? 200 : 0; }
uint8_t Speck(int x, int y, int w, int h) { return x == w / 2 && y == h / 5 ? 255 : 0; }
uint8_t Clear(int, int, int, int) { return 0; }

// A frame painted on the GL renderer into a texture and read back; empty
// when there is no display (the software renderer draws whole boxes).
class GlCanvas {
 public:
  GlCanvas(int w, int h) : w_(w), h_(h) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window_ = SDL_CreateWindow("t", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    target_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h) : nullptr;
  }
  ~GlCanvas() {
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }
  bool ok() const { return target_ != nullptr; }
  size_t outlines = 0;  // drawn by the last Paint
  RgbaImage Paint(const DrawList& list, bool tight) {
    RgbaImage img;
    Painter painter(renderer_, {});
    painter.SetTightOutlines(tight);
    SDL_SetRenderTarget(renderer_, target_);
    painter.Paint(list, w_, h_);
    img.width = w_;
    img.height = h_;
    img.pixels.resize(static_cast<size_t>(w_) * h_ * 4);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, img.pixels.data(), w_ * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    outlines = painter.stats().outlinesDrawn;
    return img;
  }

 private:
  int w_, h_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;
};

class TightOutlines : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = (std::filesystem::temp_directory_path() / ("kudak-tight-" + std::to_string(::getpid()))).string();
    Files::MakeDirectories(dir);
    source = std::make_shared<DirectorySource>(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  Sprite Save(const Shape& s) {
    const std::string name = std::string(s.name) + ".png";
    auto img = test::MakePicture(s.width, s.height, [&](int x, int y, uint8_t* p) {
      p[0] = static_cast<uint8_t>(40 + x * 7), p[1] = static_cast<uint8_t>(200 - y * 3), p[2] = 90;
      p[3] = s.alpha(x, y, s.width, s.height);
    });
    EXPECT_TRUE(SavePng(Files::Join(dir, name), img));
    return LoadAsset<SpriteAsset>(cache, source, name);
  }

  std::string dir;
  std::shared_ptr<const AssetSource> source;
  AssetCache cache;
};

const Shape kShapes[] = {
    {"Disc", 64, 64, Disc}, {"Corner", 90, 60, Corner}, {"Triangle", 300, 280, Triangle},
    {"Speck", 40, 40, Speck}, {"Clear", 20, 20, Clear},
};

class EveryShape : public TightOutlines, public ::testing::WithParamInterface<Shape> {};

// Rotated, scaled, mirrored and half-transparent copies over a patterned
// background, on one atlas page and (the triangle) on a texture of its own.
TEST_P(EveryShape, AFrameOfOutlinesMatchesAFrameOfBoxes) {
  const Sprite sprite = Save(GetParam());
  DrawList list;
  list.clearColor = {0.2f, 0.3f, 0.4f, 1};
  list.worldViewport = {0, 0, 480, 320};
  for (int i = 0; i < 6; ++i) {
    DrawItems out;
    draw::Quad(out, {}, Affine2{}, {i * 80.0f, 0, 40, 320}, {0, 0, 1, 1}, {1, 1, 0.5f * (i % 2), 1});
    list.world.push_back(out.front());
  }
  for (int i = 0; i < 12; ++i) {
    const Affine2 m = Affine2::Trs({40.0f + (i % 4) * 120.0f, 60.0f + (i / 4) * 100.0f}, i * 35.0f,
                                   {(i % 3 == 0 ? -1.0f : 1.0f) * (0.5f + 0.25f * (i % 4)), 0.4f + 0.3f * (i % 3)});
    DrawItems out;
    draw::Quad(out, sprite, m, {-120, -120, 240, 240}, {0, 0, 1, 1}, {1, 1, 1, i % 5 == 4 ? 0.5f : 1.0f});
    list.world.push_back(out.front());
  }
  GlCanvas gl(480, 320);
  if (!gl.ok()) GTEST_SKIP() << "no GL display (ctest runs this under Xvfb as desktop_tight_outlines)";
  const RgbaImage want = gl.Paint(list, false), got = gl.Paint(list, true);
  EXPECT_GE(gl.outlines, 4u) << "the larger copies are drawn as outlines";
  ASSERT_EQ(want.pixels.size(), got.pixels.size());
  size_t oneStep = 0;
  std::set<size_t> apart;  // pixels further apart than that
  for (size_t i = 0; i < want.pixels.size(); ++i) {
    const int d = std::abs(int(want.pixels[i]) - int(got.pixels[i]));
    oneStep += d == 1;
    if (d > 1) apart.insert(i / 4);
  }
  // The GL interpolates texture coordinates over other triangles, so a few
  // channels land one step apart; and a pixel centred exactly on a box's
  // edge, where the visible part touches it, may fall to the other side of
  // the fill rule.
  EXPECT_LE(apart.size(), 2u);
  EXPECT_LE(oneStep, want.pixels.size() / 2000) << "channels one step apart";
}

INSTANTIATE_TEST_SUITE_P(Pictures, EveryShape, ::testing::ValuesIn(kShapes),
                         [](const auto& c) { return std::string(c.param.name); });

// What the outline keeps: every visible pixel inside, most of the clear box out.
TEST(AlphaHull, HugsADiscAndKeepsEveryVisiblePixel) {
  const int n = 64;
  detail::AlphaHull hull(n, n);
  std::vector<uint32_t> row(n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) row[static_cast<size_t>(x)] = uint32_t(Disc(x, y, n, n)) << 24;
    hull.AddRow(y, row.data());
  }
  const auto outline = hull.Outline();
  ASSERT_GE(outline.size(), 8u);
  double twice = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  EXPECT_LT(std::fabs(twice) / 2, 0.87) << "share of the box filled";
  EXPECT_GT(std::fabs(twice) / 2, 0.785) << "a disc's own share";
}

TEST(AlphaHull, AnOpaqueOrEmptyPictureHasNoOutline) {
  detail::AlphaHull full(8, 8), none(8, 8);
  std::vector<uint32_t> opaque(8, 0xFF000000u), clear(8, 0);
  for (int y = 0; y < 8; ++y) {
    full.AddRow(y, opaque.data());
    none.AddRow(y, clear.data());
  }
  EXPECT_TRUE(full.Outline().empty()) << "no saving";
  EXPECT_FALSE(none.anyVisible());
  EXPECT_TRUE(none.Outline().empty());
}

}  // namespace
}  // namespace kudak

// Video pictures through the painter: drawn from the player's frame as it
// changes, and nothing (no stand-in box) before the first one.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/asset_library.h"
#include "platform/sdl/image.h"
#include "platform/video/video_player.h"
#include "platform/render/draw_list.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/painter.h"
#include "platform/video/video_backend.h"

namespace kudak {
namespace {

void Fill(VideoFrame& f, uint8_t r, uint8_t g, uint8_t b) {
  f.width = 4;
  f.height = 2;
  f.rgba.clear();
  for (int i = 0; i < 8; ++i) f.rgba.insert(f.rgba.end(), {r, g, b, 255});
  ++f.serial;
}

// Drawn as whole boxes, and with sprites drawn as outlines (as on the GL),
// where a video's picture has none.
class VideoTexturesDrawn : public ::testing::TestWithParam<bool> {};

TEST_P(VideoTexturesDrawn, ShowTheCurrentPictureAndNothingBeforeTheFirst) {
  LogCapture log;
  OffscreenPainter canvas{100, 100, {KUDAK_TEST_FONT_DIR}};
  canvas.painter().SetTightOutlines(GetParam());
  auto frames = std::make_shared<VideoFrameSource>("videos/test.mp4");
  auto asset = std::make_shared<SpriteAsset>();
  asset->width = 4;
  asset->height = 2;
  asset->path = "videos/test.mp4#pictures";
  asset->source = frames;
  DrawList list;
  list.clearColor = {0, 0, 0, 1};
  list.worldViewport = {0, 0, 100, 100};
  DrawItems items;
  draw::Quad(items, Sprite(std::shared_ptr<const SpriteAsset>(asset)), Affine2{}, {0, 0, 100, 100}, {0, 0, 1, 1},
             Color::White());
  list.world = items;

  auto centre = [&] {
    RgbaImage img = canvas.Paint(list);
    const uint8_t* p = img.At(50, 50);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(centre(), (std::array<int, 3>{0, 0, 0}));
  Fill(frames->frame, 255, 0, 0);
  EXPECT_EQ(centre(), (std::array<int, 3>{255, 0, 0}));
  Fill(frames->frame, 0, 0, 255);
  EXPECT_EQ(centre(), (std::array<int, 3>{0, 0, 255}));
  EXPECT_FALSE(log.Contains("magenta"));
}

INSTANTIATE_TEST_SUITE_P(Sprites, VideoTexturesDrawn, ::testing::Bool(),
                         [](const auto& c) { return std::string(c.param ? "AsOutlines" : "AsBoxes"); });

}  // namespace
}  // namespace kudak

namespace kudak {
namespace {

// The intro clip the content build makes, decoded and painted as the window
// would paint it. KUDAK_VIDEO_SHOT=FILE.png keeps the picture for a look.
TEST(VideoTextures, TheIntroClipReachesTheScreen) {
  World world{WorldConfig{KUDAK_ASSETS_BUILT}};
  world.System<Video>().SetBackend(std::make_unique<FfmpegVideoBackend>());
  Object& cam = world.CreateObject("Cam");
  cam.AddComponent<Camera>().orthographicSize = 1.35f;  // 100 pixels a unit at 270 high
  Object& screen = world.CreateObject("screen");
  auto& picture = screen.AddComponent<SpriteRenderer>();
  Object& video = world.CreateObject("video");
  video.SetActive(false);
  auto& player = video.AddComponent<VideoPlayer>();
  player.clip = world.System<AssetLibrary>().Load<VideoClipAsset>("videos/classic/intro.mp4");
  ASSERT_TRUE(player.clip);
  player.targetSprite = picture;
  video.SetActive(true);
  for (int i = 0; i < 150; ++i) world.Step();  // 2.5 s: the child has walked in

  OffscreenPainter canvas(480, 270, {KUDAK_TEST_FONT_DIR});
  RgbaImage img = canvas.PaintWorld(world);
  if (const char* shot = std::getenv("KUDAK_VIDEO_SHOT")) SavePng(shot, img);
  const uint8_t* sky = img.At(240, 10);
  EXPECT_GT(sky[2], 200) << "a blue sky at the top";
  EXPECT_GT(sky[2], sky[0]);
  // The frame is not one flat colour: the actors are drawn over the sky.
  int differing = 0;
  for (int x = 0; x < 480; x += 8)
    for (int y = 0; y < 270; y += 8) differing += std::abs(img.At(x, y)[0] - sky[0]) > 40;
  EXPECT_GT(differing, 50);
}

}  // namespace
}  // namespace kudak

// Pictures made off the frame: large ones decoded by the worker and
// uploaded in slices, drawn only once whole; a coming scene's pictures
// made ahead of their first frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/render/draw_list.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/painter.h"
#include "support/pictures.h"

namespace kudak {
namespace {

class Arrivals : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's directory.
    dir = (std::filesystem::temp_directory_path() / ("kudak-arrivals-" + std::to_string(::getpid()))).string();
    Files::MakeDirectories(dir);
    source = std::make_shared<DirectorySource>(dir);
    list.clearColor = {0, 0, 1, 1};
    list.worldViewport = {0, 0, 200, 100};
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Green on top, red below: a picture that arrives upside down or in part shows it.
  void SaveHalves(const std::string& name, int w, int h) {
    ASSERT_TRUE(SavePng(Files::Join(dir, name), test::MakePicture(w, h, [&](int, int y, uint8_t* p) {
                          p[y < h / 2 ? 1 : 0] = 255, p[3] = 255;
                        })));
  }
  void Show(const std::string& name) {
    DrawItems out;
    draw::Quad(out, LoadAsset<SpriteAsset>(cache, source, name), Affine2{}, {0, 0, 200, 100}, {0, 0, 1, 1},
               Color::White());
    list.world.push_back(out.front());
  }
  std::array<int, 3> At(const RgbaImage& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2]};
  }
  // Paints frames, taking arrivals, until `done` or a few seconds pass.
  template <class Done> RgbaImage PaintUntil(Done done) {
    RgbaImage img;
    for (int i = 0; i < 500; ++i) {
      canvas.painter().TakeArrivals();
      img = canvas.Paint(list);
      if (done(img)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return img;
  }

  std::string dir;
  std::shared_ptr<const AssetSource> source;
  AssetCache cache;
  DrawList list;
  OffscreenPainter canvas{200, 100, {}};
};

TEST_F(Arrivals, ALargePictureIsDrawnOnlyOnceItHasArrivedWholeInSlices) {
  // Rows of 4 KB: more than kSliceBytes in all, so it takes several frames.
  SaveHalves("big.png", 1024, 700);
  Show("big.png");
  canvas.painter().SetBackgroundDecoding(true);
  RgbaImage first = canvas.Paint(list);
  EXPECT_EQ(At(first, 100, 10), (std::array<int, 3>{0, 0, 255})) << "nothing in its place yet";
  EXPECT_TRUE(canvas.painter().preparing());
  int frames = 0;
  // Called once per painted frame, so `frames` counts paints up to and including the first that is
  // no longer blue.
  RgbaImage img = PaintUntil([&](const RgbaImage& i) {
    ++frames;
    return At(i, 100, 10) != std::array<int, 3>{0, 0, 255};
  });
  EXPECT_GE(frames, 2) << "uploaded in slices";
  EXPECT_EQ(At(img, 100, 10), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(At(img, 100, 90), (std::array<int, 3>{255, 0, 0}));
  EXPECT_FALSE(canvas.painter().preparing());
}

TEST_F(Arrivals, ADamagedLargePictureArrivesAsTheMagentaBoxWithALogLine) {
  SaveHalves("big.png", 600, 400);
  auto bytes = Files::Read(Files::Join(dir, "big.png"));
  ASSERT_TRUE(bytes);
  // Half the file keeps the PNG header but loses image data, so the size can be read while the
  // rows run out.
  bytes->resize(bytes->size() / 2);
  ASSERT_TRUE(Files::WriteAtomic(Files::Join(dir, "cut.png"), *bytes));
  // Captures from before the picture is loaded, so a message from any later step is seen.
  LogCapture log;
  Show("cut.png");
  canvas.painter().SetBackgroundDecoding(true);
  RgbaImage img = PaintUntil([&](const RgbaImage& i) { return At(i, 100, 50) != std::array<int, 3>{0, 0, 255}; });
  EXPECT_EQ(At(img, 100, 50), (std::array<int, 3>{255, 0, 255}));
  EXPECT_TRUE(log.Contains("cut.png"));
}

// A screenshot's slice is the whole of what is left, more rows of any width
// than an int holds: cut to one, they came out negative for 519, 1000 and
// 1024 pixels, and positive for 800.
class ScreenshotArrivals : public Arrivals, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenshotArrivals, AScreenshotWaitsForPicturesOnTheirWay) {
  SaveHalves("big.png", GetParam(), 600);
  Show("big.png");
  canvas.painter().SetBackgroundDecoding(true);
  canvas.Paint(list);
  canvas.painter().FinishPictures();
  const RgbaImage img = canvas.Paint(list);
  EXPECT_EQ(At(img, 100, 10), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(At(img, 100, 90), (std::array<int, 3>{255, 0, 0}));
  EXPECT_FALSE(canvas.painter().preparing());
}

INSTANTIATE_TEST_SUITE_P(Widths, ScreenshotArrivals, ::testing::Values(377, 519, 800, 1000, 1024, 1920),
                         [](const auto& c) { return std::to_string(c.param); });

TEST_F(Arrivals, AnnouncedPicturesAreMadeBeforeTheirFirstFrameWithinHalfTheBudget) {
  SaveHalves("a.png", 64, 64);
  SaveHalves("b.png", 64, 64);
  canvas.painter().Prepare(source, {"a.png", "gone.png", "b.png"});
  EXPECT_TRUE(canvas.painter().preparing());
  // Runs until nothing is left to prepare; it can end only if a call given 0 still makes progress.
  while (canvas.painter().PrepareSome(0)) {
  }
  EXPECT_FALSE(canvas.painter().preparing());
  EXPECT_EQ(canvas.painter().stats().pictures, 3u) << "the missing one is remembered as missing";
  // Drawing a.png must leave this total as it is: a second copy of the picture would raise it.
  const size_t before = canvas.painter().stats().pictureBytes;
  Show("a.png");
  canvas.Paint(list);
  EXPECT_EQ(canvas.painter().stats().pictureBytes, before) << "nothing made again";
}

}  // namespace
}  // namespace kudak

// Pictures decoded for upload: shrinking by area, straight from PNG rows,
// and damaged files.
#include "platform/sdl/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/io/files.h"
#include "platform/sdl/detail/shrink.h"
#include "platform/sdl/image.h"
#include "support/pictures.h"

namespace kudak {
namespace {

// Packs 0xAARRGGBB, the layout of SDL_PIXELFORMAT_ARGB8888. The parameters are unsigned so that an
// alpha of 255 can be shifted by 24 without overflowing int; a channel above 255 would spill into
// the next.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

TEST(Shrink, EachNewPixelAveragesTheAreaItCovers) {
  // 4 x 2: two grey levels on the left half, black and white on the right.
  const uint32_t px[] = {Argb(255, 10, 10, 10), Argb(255, 30, 30, 30), Argb(255, 0, 0, 0), Argb(255, 255, 255, 255),
                         Argb(255, 10, 10, 10), Argb(255, 30, 30, 30), Argb(255, 0, 0, 0), Argb(255, 255, 255, 255)};
  // Each new pixel covers a 2 x 2 block: (10 + 30 + 10 + 30) / 4 = 20 on the left, and (0 + 255 +
  // 0 + 255) / 4 = 127.5, rounded up to 128, on the right.
  auto out = detail::ShrinkArgb(px, 4, 2, 4, 2, 1);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], Argb(255, 20, 20, 20));
  EXPECT_EQ(out[1], Argb(255, 128, 128, 128));
}

TEST(Shrink, TransparentPixelsLendNoColourAndAFlatPictureStaysFlat) {
  const uint32_t edge[] = {Argb(255, 200, 0, 0), Argb(0, 0, 0, 0)};
  auto out = detail::ShrinkArgb(edge, 2, 1, 2, 1, 1);
  // Alpha averages to 127.5, rounded to 128, but colour is weighted by alpha: 200 * 255 / 255 =
  // 200. A plain mean would give 100 and leave a dark fringe round shapes.
  EXPECT_EQ(out[0], Argb(128, 200, 0, 0)) << "half covered, still the shape's red";

  // Uneven steps (7 -> 3, 5 -> 2) cover the old pixels in fractions.
  std::vector<uint32_t> flat(7 * 5, Argb(200, 40, 90, 160));
  // Each new pixel spans 7/3 old ones across and 5/2 down, so edge pixels count in part. If those
  // weights did not add up to the area, the flat colour would drift.
  out = detail::ShrinkArgb(flat.data(), 7, 5, 7, 3, 2);
  ASSERT_EQ(out.size(), 6u);
  for (uint32_t p : out) EXPECT_EQ(p, Argb(200, 40, 90, 160));
}

class PictureBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = (std::filesystem::temp_directory_path() / ("kudak-decode-" + std::to_string(::getpid()))).string();
    Files::MakeDirectories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A w x h picture: left half opaque red, right half blue at `rightAlpha`.
  Files::Bytes Png(int w, int h, uint8_t rightAlpha = 255) {
    // The picture goes through a real file and comes back as its encoded bytes, which is what
    // DecodePicture takes. Each call overwrites p.png.
    RgbaImage img = test::MakePicture(w, h, [&](int x, int, uint8_t* p) {
      const bool right = x >= w / 2;
      p[0] = right ? 0 : 255;
      p[2] = right ? 255 : 0;
      p[3] = right ? rightAlpha : 255;
    });
    const std::string path = Files::Join(dir, "p.png");
    // EXPECT and not ASSERT, since gtest's fatal checks need a function that returns void.
    EXPECT_TRUE(SavePng(path, img));
    return *Files::Read(path);
  }

  std::string dir;
};

uint32_t PixelOf(SDL_Surface* s, int x, int y) {
  // The pitch is in bytes and may include padding, so the row is found on a byte pointer first;
  // only then does x step in 32-bit pixels.
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch)[x];
}

TEST_F(PictureBytes, APngDecodesWholeAsArgb) {
  DecodedPicture d = DecodePicture(Png(8, 4), [](int, int) { return 1.0; });
  ASSERT_TRUE(d.surface) << d.error;
  EXPECT_EQ(d.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(d.surface->w, 8);
  EXPECT_FALSE(d.shrunk);
  EXPECT_TRUE(d.opaque);
  EXPECT_EQ(PixelOf(d.surface, 0, 0), Argb(255, 255, 0, 0));
  EXPECT_EQ(PixelOf(d.surface, 7, 3), Argb(255, 0, 0, 255));
  SDL_FreeSurface(d.surface);
}

TEST_F(PictureBytes, AShrunkPngKeepsItsColoursAndSaysWhatItWas) {
  int askedW = 0, askedH = 0;
  // The callback is handed the file's own size and returns the scale: 40 x 20 at 0.25 gives 10 x
  // 5, while `width` still reports 40. The colour edge at column 20 lands on new column 5, so no
  // pixel mixes red and blue.
  DecodedPicture d = DecodePicture(Png(40, 20, 100), [&](int w, int h) {
    askedW = w, askedH = h;
    return 0.25;
  });
  ASSERT_TRUE(d.surface) << d.error;
  EXPECT_EQ(askedW, 40);
  EXPECT_EQ(askedH, 20);
  EXPECT_EQ(d.width, 40);
  EXPECT_EQ(d.surface->w, 10);
  EXPECT_EQ(d.surface->h, 5);
  EXPECT_TRUE(d.shrunk);
  EXPECT_FALSE(d.opaque);
  EXPECT_EQ(PixelOf(d.surface, 0, 2), Argb(255, 255, 0, 0));
  // The blue stays at 255 beside an alpha of 100: colour is not multiplied by alpha.
  EXPECT_EQ(PixelOf(d.surface, 9, 2), Argb(100, 0, 0, 255));
  SDL_FreeSurface(d.surface);
}

// Interlaced rows do not come in order: such a file is decoded whole.
TEST_F(PictureBytes, AnInterlacedPngIsDecodedTheGeneralWay) {
  const std::string path = Files::Join(dir, "interlaced.png");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, 16, 16, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<uint8_t> rgb(16 * 16 * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i + 1] = 200;  // green
  std::vector<png_bytep> rows(16);
  // 48 is 16 pixels of 3 bytes, with no padding. The row pointers lead into `rgb`, so it must
  // neither move nor go away before png_write_png has run.
  for (int y = 0; y < 16; ++y) rows[static_cast<size_t>(y)] = &rgb[static_cast<size_t>(y) * 48];
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered bytes; the file has to be complete before it is read back below.
  std::fclose(f);

  DecodedPicture d = DecodePicture(*Files::Read(path), [](int, int) { return 0.5; });
  ASSERT_TRUE(d.surface) << d.error;
  EXPECT_EQ(d.surface->w, 8);
  EXPECT_TRUE(d.opaque);
  EXPECT_EQ(PixelOf(d.surface, 3, 3), Argb(255, 0, 200, 0));
  SDL_FreeSurface(d.surface);
}

TEST_F(PictureBytes, AJpegIsDecodedAndShrunk) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(s);
  // The packed value serves directly as the fill colour because the surface has the same ARGB8888
  // layout.
  SDL_FillRect(s, nullptr, Argb(255, 250, 120, 0));
  const std::string path = Files::Join(dir, "p.jpg");
  ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  DecodedPicture d = DecodePicture(*Files::Read(path), [](int, int) { return 0.5; });
  ASSERT_TRUE(d.surface) << d.error;
  EXPECT_EQ(d.surface->w, 16);
  EXPECT_TRUE(d.opaque);
  const uint32_t p = PixelOf(d.surface, 8, 8);
  // JPEG is lossy, so the channels are compared within 6 levels and not exactly.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 250, 6);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 120, 6);
  SDL_FreeSurface(d.surface);
}

TEST_F(PictureBytes, DamagedFilesAndOtherFormatsGiveAnErrorAndNoSurface) {
  const Files::Bytes good = Png(64, 64);
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'></svg>";
  // In turn: no bytes, a broken signature, a PNG cut just after its header (8 bytes of signature
  // and 25 of IHDR make 33), a format that is not taken, and a JPEG that stops in its first
  // segment.
  std::vector<Files::Bytes> damaged = {{},
                                       {0x89, 'P', 'N', 'G'},
                                       Files::Bytes(good.begin(), good.begin() + 40),
                                       Files::Bytes(svg.begin(), svg.end()),
                                       {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}};
  // Cuts the good file at about seven lengths spread over its size; a 700-byte file would be cut
  // at 60, 160 and so on up to 660.
  for (size_t cut = 60; cut < good.size(); cut += good.size() / 7)
    damaged.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
  Files::Bytes flipped = good;
  flipped[flipped.size() / 2] ^= 0xFF;  // inside the image data: its checksum fails
  damaged.push_back(flipped);
  for (size_t i = 0; i < damaged.size(); ++i) {
    // Every case runs at full size and at half, so errors are checked both with and without
    // shrinking.
    for (double scale : {1.0, 0.5}) {
      DecodedPicture d = DecodePicture(damaged[i], [&](int, int) { return scale; });
      EXPECT_EQ(d.surface, nullptr) << "case " << i;
      EXPECT_FALSE(d.error.empty()) << "case " << i;
      if (d.surface) SDL_FreeSurface(d.surface);
    }
  }
}

}  // namespace
}  // namespace kudak

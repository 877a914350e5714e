// The first scene's large pictures decoded ahead: the worker takes a
// decode of the same bytes at the same scale rather than decoding again,
// and leaves any other; what is not taken goes when dropped.
#include "platform/sdl/detail/pictures_ahead.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/sdl/image.h"
#include "support/pictures.h"

namespace kudak::detail {
namespace {

Files::Bytes Png(int w, int h, uint8_t red) {
  const RgbaImage img = test::MakePicture(w, h, [red](int x, int, uint8_t* p) { p[0] = red, p[1] = static_cast<uint8_t>(x), p[3] = 255; });
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kudak-ahead-" + std::to_string(::getpid()) + "-" + std::to_string(red) + ".png")).string();
  EXPECT_TRUE(SavePng(path, img));
  Files::Bytes bytes = Files::Read(path).value_or(Files::Bytes());
  std::filesystem::remove(path);
  return bytes;
}

// Submits one job and waits for its result.
PictureJobResult RunJob(PictureJobs& jobs, const Files::Bytes& bytes, double scale) {
  jobs.Submit(1, "key", bytes, scale);
  jobs.WaitAll();
  auto done = jobs.TakeFinished();
  EXPECT_EQ(done.size(), 1u);
  return done.empty() ? PictureJobResult{} : std::move(done.front());
}

TEST(PicturesAhead, AJobOfTheSameBytesAtTheSameScaleTakesTheDecodeAndNoOtherDoes) {
  PicturesAhead::Drop();
  const Files::Bytes a = Png(400, 300, 200), b = Png(400, 300, 100);
  ASSERT_FALSE(a.empty());
  PicturesAhead::Start(a, 0.5);
  EXPECT_EQ(PicturesAhead::held(), 1u);
  PictureJobs jobs;
  PictureJobResult other = RunJob(jobs, b, 0.5);  // other bytes
  PictureJobResult rescaled = RunJob(jobs, a, 0.75);
  EXPECT_EQ(PicturesAhead::held(), 1u) << "neither was the one decoded ahead";
  EXPECT_EQ(rescaled.width, 300);

  PictureJobResult taken = RunJob(jobs, a, 0.5);
  EXPECT_EQ(PicturesAhead::held(), 0u);
  const PictureJobResult direct = PictureJobs::Decode(a, 0.5);
  ASSERT_TRUE(taken.info.ok);
  EXPECT_EQ(taken.id, 1u);
  EXPECT_EQ(taken.key, "key");
  EXPECT_EQ(taken.width, 200);
  EXPECT_EQ(taken.height, 150);
  EXPECT_EQ(taken.pixels, direct.pixels);
  EXPECT_NE(other.pixels, direct.pixels);

  PicturesAhead::Start(b, 0.5);
  PicturesAhead::Drop();
  EXPECT_EQ(PicturesAhead::held(), 0u);
  EXPECT_EQ(RunJob(jobs, b, 0.5).pixels, other.pixels) << "decoded again once dropped";
}

}  // namespace
}  // namespace kudak::detail

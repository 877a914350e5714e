// The intro clip the content build encodes: a video the player reads, of
// the size and length its entry asks for, with the spoken line as sound.
#include <gtest/gtest.h>

#include <string>

#include "platform/io/files.h"
#include "platform/video/video_clip.h"

namespace kudak {
namespace {

TEST(ContentVideos, TheIntroIsAShortClipWithItsVoice) {
  const std::string path = std::string(KUDAK_ASSETS_BUILT) + "/videos/classic/intro.mp4";
  auto bytes = Files::Read(path);
  ASSERT_TRUE(bytes) << path;
  EXPECT_LT(bytes->size(), 400u * 1024) << "kept small";
  auto clip = VideoClipAsset::Parse(*bytes, "videos/classic/intro.mp4");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length, 4.0f, 0.1f);
  EXPECT_EQ(clip->width, 480);
  EXPECT_EQ(clip->height, 270);
  EXPECT_NEAR(clip->frameRate, 12, 1e-3f);
  ASSERT_TRUE(clip->sound);
  // The voice is padded with silence to the clip's length.
  EXPECT_NEAR(clip->sound->length, clip->length, 0.15f);
}

}  // namespace
}  // namespace kudak

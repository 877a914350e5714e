// Sprites and clips are known by their headers: loading one reads the
// head of its file and the file's length, not the pixels or samples, and
// the whole file only when the head does not tell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/io/files.h"
#include "platform/scene/asset.h"
#include "support/wav.h"

namespace kudak {
namespace {

// A folder that counts its whole reads.
class CountingSource : public DirectorySource {
 public:
  using DirectorySource::DirectorySource;
  std::optional<Files::Bytes> Read(std::string_view path) const override {
    ++wholeReads;
    return DirectorySource::Read(path);
  }
  mutable int wholeReads = 0;
};

class AssetHead : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = (std::filesystem::temp_directory_path() / ("kudak-asset-head-" + std::to_string(::getpid()))).string();
    ASSERT_TRUE(Files::MakeDirectories(dir));
    source = std::make_shared<CountingSource>(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Save(const std::string& name, const Files::Bytes& b) { ASSERT_TRUE(Files::WriteAtomic(Files::Join(dir, name), b)); }

  std::string dir;
  std::shared_ptr<CountingSource> source;
  AssetCache cache;
};

// A chunk of `n` bytes of `tag`, as a WAV file holds them.
Files::Bytes Chunk(const char* tag, uint32_t n) {
  Files::Bytes b(tag, tag + 4);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(n >> (8 * i)));
  b.resize(b.size() + n, 0);
  return b;
}

// `wav` with `extra` inserted before its fmt chunk (after RIFF....WAVE).
Files::Bytes With(Files::Bytes wav, const Files::Bytes& extra) {
  wav.insert(wav.begin() + 12, extra.begin(), extra.end());
  return wav;
}

TEST_F(AssetHead, AClipsLengthComesFromItsHeaderAndTheFilesLengthAsFromTheWholeFile) {
  const Files::Bytes plain = test::WavBytes(3.0);
  Files::Bytes truncated = test::WavBytes(2.0);
  truncated.resize(truncated.size() - 8000);  // one second of samples gone: it plays what it holds
  struct Case {
    const char* name;
    Files::Bytes bytes;
    float length;
    int wholeReads;  // the head did not tell
  } cases[] = {
      {"plain.wav", plain, 3.0f, 0},
      {"truncated.wav", truncated, 1.0f, 0},
      {"listed.wav", With(plain, Chunk("LIST", 40)), 3.0f, 0},
      {"late.wav", With(plain, Chunk("LIST", 4000)), 3.0f, 1},  // its fmt chunk lies past the head
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Save(c.name, c.bytes);
    source->wholeReads = 0;
    AudioClip clip = LoadAsset<AudioClipAsset>(cache, source, c.name);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, c.length);
    EXPECT_FLOAT_EQ(clip->length, AudioClipAsset::Parse(c.bytes, c.name)->length);
    EXPECT_EQ(clip->frequency, 8000);
    EXPECT_EQ(source->wholeReads, c.wholeReads);
  }
}

TEST_F(AssetHead, ASpritesSizeComesFromItsHeaderAndADamagedFileIsStillRefused) {
  Files::Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 2, 88, 0, 0, 1, 44};
  png.resize(100000, 7);  // the rest of a big picture, never read
  Save("big.png", png);
  Save("short.png", Files::Bytes(png.begin(), png.begin() + 20));
  Save("noise.wav", Files::Bytes(5000, 'x'));
  Sprite sprite = LoadAsset<SpriteAsset>(cache, source, "big.png");
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->missing);
  EXPECT_EQ(sprite->width, 600);
  EXPECT_EQ(sprite->height, 300);
  EXPECT_EQ(source->wholeReads, 0);
  Sprite damaged = LoadAsset<SpriteAsset>(cache, source, "short.png");
  ASSERT_TRUE(damaged);
  EXPECT_TRUE(damaged->missing) << "a stand-in, as for a whole damaged file";
  EXPECT_FALSE(LoadAsset<AudioClipAsset>(cache, source, "noise.wav"));
  EXPECT_FALSE(LoadAsset<AudioClipAsset>(cache, source, "gone.wav"));
}

TEST(FilesHead, TheHeadIsAtMostTheLimitAndTheSizeIsTheFiles) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kudak-files-head-" + std::to_string(::getpid()))).string();
  ASSERT_TRUE(Files::WriteAtomic(path, std::string_view("0123456789")));
  uint64_t size = 0;
  EXPECT_EQ(Files::ReadHead(path, 4, size), Files::Bytes({'0', '1', '2', '3'}));
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(Files::ReadHead(path, 64, size)->size(), 10u);
  EXPECT_EQ(size, 10u);
  EXPECT_FALSE(Files::ReadHead(path + ".gone", 4, size));
  EXPECT_FALSE(Files::ReadHead(std::filesystem::temp_directory_path().string(), 4, size)) << "a folder";
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace kudak

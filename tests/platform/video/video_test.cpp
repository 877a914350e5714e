// The video player: clips read on load, the same timing headless and with
// pictures decoded, the sound track through an AudioSource, and damaged or
// missing clips that count as ended. Fixtures are small clips made by the
// ffmpeg program once per run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/asset_library.h"
#include "platform/scene/scene_file.h"
#include "platform/video/video_player.h"
#include "support/case_name.h"
#include "support/local_server.h"
#include "support/test_world.h"

namespace kudak {
namespace {

// Builds small clips with ffmpeg on the first call and hands back their folder, then checks how
// clips parse and how VideoPlayer plays them. The parse cases read a file's bytes straight from
// that folder, while the player cases mount it as the world's assets. There Make wires a
// switched-off player to a sprite and an audio source, the test switches it on, and FramesToEnd
// steps the world until the player's end callback has raised the shared counter ends. That counter
// must be zero before a wait starts, so a test with two playbacks resets it.
std::string FixtureDir() {
  static const testing::TempDir folder;  // removed as the run ends
  static const std::string dir = [] {
    const std::string& d = folder.path();
    auto make = [&](const std::string& args, const std::string& name) {
      std::string cmd = std::string(KUDAK_FFMPEG_PATH) + " -nostdin -y -loglevel error " + args + " '" + d + "/" + name + "'";
      if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "ffmpeg could not make " << name;
    };
    // 1.5 s at 10 pictures a second, counting frames in its picture, with a tone.
    make("-f lavfi -i testsrc=size=160x120:rate=10:duration=1.5 -f lavfi -i sine=frequency=440:duration=1.5 "
         "-c:v mpeg4 -c:a aac -shortest",
         "tone.mp4");
    make("-f lavfi -i color=c=red:size=64x48:rate=10:duration=1 -c:v mpeg4 -an", "silent.mp4");
    Files::Bytes whole = *Files::Read(d + "/tone.mp4");
    auto write = [&](const std::string& name, const Files::Bytes& b) {
      std::ofstream(d + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    // ffmpeg's mp4 writer puts the index of the tracks at the end unless told otherwise, so the
    // first half of the bytes has picture data but no index to read it by.
    write("half.mp4", Files::Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
    Files::Bytes noise(4096);
    // Scrambled by a fixed multiplier rather than a random source, so each run tests the same
    // bytes: i = 0 gives 0 and i = 1 gives 2654435761 >> 13 = 324027, cut to its low byte 187.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    write("noise.mp4", noise);
    write("empty.mp4", {});
    return d;
  }();
  return dir;
}

// What a clip should parse to. The length, width and sound are compared only when plays is true,
// so the refused clips leave them at zero.
struct ClipCase {
  const char* name;
  const char* file;
  bool plays;
  float length;
  int width;
  bool sound;
};

class VideoClips : public ::testing::TestWithParam<ClipCase> {};

TEST_P(VideoClips, AreReadOnLoadOrRefusedAsDamaged) {
  const ClipCase& c = GetParam();
  LogCapture log;
  Files::Bytes bytes = Files::Read(FixtureDir() + "/" + c.file).value_or(Files::Bytes{});
  auto clip = VideoClipAsset::Parse(bytes, c.file);
  ASSERT_EQ(clip != nullptr, c.plays);
  if (!c.plays) {
    EXPECT_TRUE(log.Contains(std::string("video '") + c.file + "' is damaged"));
    return;
  }
  EXPECT_NEAR(clip->length, c.length, 0.05f);
  EXPECT_EQ(clip->width, c.width);
  EXPECT_NEAR(clip->frameRate, 10, 1e-3f);
  ASSERT_EQ(static_cast<bool>(clip->sound), c.sound);
  if (c.sound) {
    EXPECT_NEAR(clip->sound->length, c.length, 0.1f);
    EXPECT_TRUE(clip->sound->source->Exists(clip->sound->path));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, VideoClips,
                         ::testing::Values(ClipCase{"with a tone", "tone.mp4", true, 1.5f, 160, true},
                                           ClipCase{"silent", "silent.mp4", true, 1.0f, 64, false},
                                           ClipCase{"cut in half", "half.mp4", false, 0, 0, false},
                                           ClipCase{"noise", "noise.mp4", false, 0, 0, false},
                                           ClipCase{"empty", "empty.mp4", false, 0, 0, false}),
                         [](const auto& i) { return test::CaseName(i.param.name); });

// w comes first because the other members are references into it and are initialised in the order
// written.
class Player : public ::testing::Test {
 protected:
  test::TestWorld w{WorldConfig{FixtureDir()}};
  Object& screen = w.CreateObject("screen");
  SpriteRenderer& picture = screen.AddComponent<SpriteRenderer>();
  AudioSource& sound = screen.AddComponent<AudioSource>();
  int ends = 0;

  // Leaves the object inactive while the clip, targets and listener are set, so the player first
  // starts with all of them in place when the caller activates it. With decode the ffmpeg backend
  // goes in before the player exists; without it the world keeps the backend it has.
  VideoPlayer& Make(const char* file, bool decode = false) {
    if (decode) w.System<Video>().SetBackend(std::make_unique<FfmpegVideoBackend>());
    Object& o = w.CreateObject("video");
    o.SetActive(false);
    auto& p = o.AddComponent<VideoPlayer>();
    p.clip = w.System<AssetLibrary>().Load<VideoClipAsset>(file);
    p.targetSprite = picture;
    p.audioOutput = sound;
    p.loopPointReached.Add([this] { ++ends; });
    return p;
  }
  // Frames stepped until the player reports its end.
  int FramesToEnd(int limit = 600) {
    // Counts from 1, so an end in the very first step gives 1, and -1 means it did not come within
    // the limit. The default 600 steps are 10 s at 60 a second.
    for (int i = 1; i <= limit; ++i) {
      w.Step();
      if (ends) return i;
    }
    return -1;
  }
};

TEST_F(Player, SwitchedOnPlaysItsLengthWithItsSoundAndEndsOnce) {
  VideoPlayer& p = Make("tone.mp4");
  p.object().SetActive(true);
  EXPECT_TRUE(p.isPlaying);
  EXPECT_TRUE(w.System<Audio>().IsClipPlaying("tone.mp4#sound"));
  ASSERT_TRUE(picture.sprite);
  EXPECT_EQ(picture.sprite->width, 160);
  EXPECT_EQ(picture.sprite->height, 120);
  int frames = FramesToEnd();
  // At 60 steps a second a 1.5 s clip takes about 90 of them; the slack is one and a half steps.
  EXPECT_NEAR(frames / 60.0, p.length(), 1.5 / 60);
  EXPECT_TRUE(p.ended);
  EXPECT_FALSE(p.isPlaying);
  for (int i = 0; i < 120; ++i) w.Step();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(w.System<Audio>().CountStarts("tone.mp4#sound"), 1);
}

TEST_F(Player, DecodingPicturesKeepsTheSameTiming) {
  int headless = 0;
  {
    VideoPlayer& p = Make("tone.mp4");
    p.object().SetActive(true);
    headless = FramesToEnd();
    // The first player goes before the second is made, since both would drive the same sprite and
    // audio source.
    w.Destroy(p.object());
    w.Step();
  }
  // Left at 1, it would make FramesToEnd return after a single step.
  ends = 0;
  VideoPlayer& p = Make("tone.mp4", true);
  p.object().SetActive(true);
  EXPECT_EQ(FramesToEnd(), headless);
}

TEST_F(Player, DecodesThePictureDueAndRewindsWhenItLoops) {
  VideoPlayer& p = Make("tone.mp4", true);
  p.isLooping = true;
  p.object().SetActive(true);
  ASSERT_TRUE(p.pictures());
  // A reference to the player's live frame, so each read below sees the picture of that moment;
  // first is a copy to compare with.
  const VideoFrame& f = p.pictures()->frame;
  ASSERT_EQ(f.width, 160);
  ASSERT_EQ(f.rgba.size(), 160u * 120 * 4);
  std::vector<uint8_t> first = f.rgba;
  for (int i = 0; i < 36; ++i) w.Step();  // 0.6 s: a later picture (the counter in it moved on)
  EXPECT_NE(f.rgba, first);
  uint64_t serial = f.serial;
  // At 10 pictures a second, 0.6 s is six picture changes, so the serial has reached at least 6.
  EXPECT_GE(serial, 6u);
  ASSERT_GT(FramesToEnd(), 0);  // the loop point: back at the first picture
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(p.isPlaying);
  EXPECT_EQ(f.rgba, first);
  EXPECT_EQ(w.System<Audio>().CountStarts("tone.mp4#sound"), 2);
}

TEST_F(Player, SwitchedOffItStopsItsSoundAndDoesNotEnd) {
  VideoPlayer& p = Make("tone.mp4");
  p.object().SetActive(true);
  for (int i = 0; i < 30; ++i) w.Step();
  p.SetEnabled(false);
  EXPECT_FALSE(p.isPlaying);
  EXPECT_FALSE(w.System<Audio>().IsClipPlaying("tone.mp4#sound"));
  // 30 steps before and 120 after make 2.5 s, well past the clip's 1.5 s, so an end still being
  // counted down would have fired.
  for (int i = 0; i < 120; ++i) w.Step();
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(picture.sprite) << "the last picture stays up";
}

TEST_F(Player, PausedItKeepsItsPlaceAndItsSound) {
  VideoPlayer& p = Make("tone.mp4");
  p.object().SetActive(true);
  for (int i = 0; i < 30; ++i) w.Step();
  p.Pause();
  float at = p.time;
  EXPECT_TRUE(sound.isPaused());
  for (int i = 0; i < 300; ++i) w.Step();
  EXPECT_FLOAT_EQ(p.time, at);
  EXPECT_EQ(ends, 0);
  p.Play();
  EXPECT_TRUE(p.isPlaying);
  EXPECT_FALSE(sound.isPaused());
  // Paused after about 0.5 s, the clip has about 1 s left, so the end is due some 60 steps after
  // Play.
  EXPECT_NEAR(FramesToEnd() / 60.0, p.length() - at, 1.5 / 60);
}

// As a scene sets it up: switched off until the scene switches it on, its
// picture on a canvas image, its sound through a source elsewhere.
TEST(PlayerScene, IsSwitchedOnByTheScene) {
  test::TestWorld w{WorldConfig{FixtureDir()}};
  std::string err;
  auto doc = ParseScene(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Screen", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "Sound", "components": [{"type": "AudioSource"}]},
    {"name": "Video", "components": [{"type": "VideoPlayer", "enabled": false, "clip": "tone.mp4",
      "targetImage": "/Canvas/Screen", "audioOutput": "/Sound"}]}]})",
                        "video.scene", &err);
  ASSERT_TRUE(doc) << err;
  w.BeginBatch();
  ASSERT_TRUE(InstantiateScene(w, *doc, w.System<AssetLibrary>().builtin(), &err)) << err;
  w.EndBatch();
  auto* player = w.FindPath("/Video")->GetComponent<VideoPlayer>();
  w.Step();
  EXPECT_FALSE(player->isPlaying);
  EXPECT_FALSE(w.System<Audio>().IsClipPlaying("tone.mp4#sound"));
  player->SetEnabled(true);
  EXPECT_TRUE(player->isPlaying);
  EXPECT_TRUE(w.System<Audio>().IsClipPlaying("tone.mp4#sound"));
  auto* image = w.FindPath("/Canvas/Screen")->GetComponent<Image>();
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->width, 160);
}

struct BadCase {
  const char* name;
  const char* file;  // nullptr: no clip set
};

class UnplayableClips : public Player, public ::testing::WithParamInterface<BadCase> {};

TEST_P(UnplayableClips, LogALineAndCountAsEndedInTheNextFrame) {
  LogCapture log;
  VideoPlayer& p = Make(GetParam().file ? GetParam().file : "");
  p.object().SetActive(true);
  EXPECT_FALSE(p.isPlaying);
  EXPECT_TRUE(log.Contains("VideoPlayer on /video: no playable video"));
  // The player still reports an end for a clip it cannot play, so whatever waits on
  // loopPointReached goes on instead of hanging.
  EXPECT_EQ(FramesToEnd(), 1);
  EXPECT_TRUE(p.ended);
  EXPECT_TRUE(p.failed);
  for (int i = 0; i < 10; ++i) w.Step();
  EXPECT_EQ(ends, 1);
}

INSTANTIATE_TEST_SUITE_P(Clips, UnplayableClips,
                         ::testing::Values(BadCase{"none set", nullptr}, BadCase{"missing", "gone.mp4"},
                                           BadCase{"damaged", "half.mp4"}),
                         [](const auto& i) { return test::CaseName(i.param.name); });

}  // namespace
}  // namespace kudak

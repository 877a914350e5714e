// The SDL_mixer backend on SDL's dummy audio driver: a real mixer with no
// sound card. Nothing here waits for real time; only what holds at once
// (or by the frame clock) is checked.
#include "platform/sdl/mixer_audio.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/io/files.h"
#include "platform/core/log.h"
#include "support/wav.h"

namespace kudak {
namespace {

Files::Bytes Wav(float seconds, int rate = 22050) { return test::WavBytes(seconds, static_cast<uint32_t>(rate), 16); }

class Mixer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

  void SetUp() override {
    dir = (std::filesystem::temp_directory_path() / ("kudak-mixer-" + std::to_string(::getpid()))).string();
    Files::MakeDirectories(dir);
    source = std::make_shared<DirectorySource>(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  AudioClip Clip(const std::string& name, const Files::Bytes& bytes) {
    Files::WriteAtomic(Files::Join(dir, name), bytes);
    return LoadAsset<AudioClipAsset>(cache, source, name);
  }

  std::string dir;
  std::shared_ptr<const AssetSource> source;
  AssetCache cache;
};

TEST_F(Mixer, VoicesPlayUntilStoppedAndShareOneDecodedClip) {
  auto mixer = MixerAudioBackend::Open(false);
  ASSERT_TRUE(mixer) << "the dummy audio driver did not open";
  AudioClip tune = Clip("tune.wav", Wav(5));
  ASSERT_TRUE(tune);
  VoiceId a = mixer->StartVoice({*tune.get(), 1, true, 0});
  VoiceId b = mixer->StartVoice({*tune.get(), 0.5f, false, 0});
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(mixer->IsPlaying(a, 0));
  EXPECT_TRUE(mixer->IsPlaying(b, 0));
  EXPECT_EQ(mixer->chunkCount(), 1u);
  mixer->SetPaused(a, true, 0);
  EXPECT_TRUE(mixer->IsPlaying(a, 0)) << "a paused voice has not ended";
  mixer->StopVoice(a);
  EXPECT_FALSE(mixer->IsPlaying(a, 0));
  EXPECT_TRUE(mixer->IsPlaying(b, 0));
  mixer->StopVoice(a);  // twice, and unknown ids, are ignored
  mixer->StopVoice(12345);
  mixer->SetVolume(12345, 1);
}

TEST_F(Mixer, ALongLoopIsStreamedOneAtATimeAndTheNextOneIsDecoded) {
  auto mixer = MixerAudioBackend::Open(false);
  ASSERT_TRUE(mixer);
  AudioClip music = Clip("music.wav", Wav(30));
  AudioClip other = Clip("other.wav", Wav(20));
  VoiceId a = mixer->StartVoice({*music.get(), 0.5f, true, 0});
  ASSERT_NE(a, 0u);
  EXPECT_TRUE(mixer->IsPlaying(a, 0));
  EXPECT_EQ(mixer->chunkCount(), 0u) << "streamed, not decoded whole";
  mixer->SetVolume(a, 1);
  mixer->SetPaused(a, true, 0);
  EXPECT_TRUE(mixer->IsPlaying(a, 0)) << "a paused voice has not ended";
  mixer->SetPaused(a, false, 0);
  // The stream is taken: a second long loop plays decoded, on a channel.
  VoiceId b = mixer->StartVoice({*other.get(), 1, true, 0});
  ASSERT_NE(b, 0u);
  EXPECT_EQ(mixer->chunkCount(), 1u);
  mixer->StopVoice(a);
  EXPECT_FALSE(mixer->IsPlaying(a, 0));
  EXPECT_TRUE(mixer->IsPlaying(b, 0));
  // Once it is free, the next long loop streams again.
  VoiceId c = mixer->StartVoice({*music.get(), 1, true, 0});
  EXPECT_TRUE(mixer->IsPlaying(c, 0));
  EXPECT_EQ(mixer->chunkCount(), 1u);
  // A long clip played once is decoded as usual.
  EXPECT_NE(mixer->StartVoice({*music.get(), 1, false, 0}), 0u);
  EXPECT_EQ(mixer->chunkCount(), 2u);
}

TEST_F(Mixer, AClipThatDoesNotDecodeStartsNoVoiceAndIsLogged) {
  auto mixer = MixerAudioBackend::Open(false);
  ASSERT_TRUE(mixer);
  // A RIFF header that parses (so the clip knows its length) over junk.
  Files::Bytes bad = Wav(0.1f);
  bad[20] = 0x55;  // format tag: not PCM, nothing the mixer decodes
  AudioClip clip = Clip("bad.wav", bad);
  ASSERT_TRUE(clip);
  LogCapture log;
  EXPECT_EQ(mixer->StartVoice({*clip.get(), 1, false, 0}), 0u);
  EXPECT_TRUE(log.Contains("bad.wav"));
}

TEST_F(Mixer, WhenEveryChannelIsBusyTheNextVoiceIsRefused) {
  auto mixer = MixerAudioBackend::Open(false);
  ASSERT_TRUE(mixer);
  AudioClip tune = Clip("tune.wav", Wav(5));
  for (int i = 0; i < MixerAudioBackend::kChannels; ++i)
    ASSERT_NE(mixer->StartVoice({*tune.get(), 1, true, 0}), 0u) << "voice " << i;
  LogCapture log;
  EXPECT_EQ(mixer->StartVoice({*tune.get(), 1, true, 0}), 0u);
  EXPECT_TRUE(log.Contains("busy"));
}

TEST_F(Mixer, OnTheFrameClockAVoiceEndsWithItsClipWhateverTheDevice) {
  auto mixer = MixerAudioBackend::Open(true);
  ASSERT_TRUE(mixer);
  AudioClip clip = Clip("short.wav", Wav(0.5f));
  VoiceId v = mixer->StartVoice({*clip.get(), 1, false, 10});
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(mixer->IsPlaying(v, 10.4));
  EXPECT_FALSE(mixer->IsPlaying(v, 10.5));
  mixer->SetPaused(v, true, 10.2);
  mixer->SetPaused(v, false, 11.2);
  EXPECT_TRUE(mixer->IsPlaying(v, 11.4)) << "paused time does not count";
  EXPECT_FALSE(mixer->IsPlaying(v, 11.5));
}

// A pack's sounds, once the pack is unloaded, can never be asked for
// again: they go at the next new sound instead of filling the budget visit
// after visit.
TEST_F(Mixer, SoundsOfASourceThatIsGoneAreDroppedUnlessSounding) {
  auto mixer = MixerAudioBackend::Open(false);
  ASSERT_TRUE(mixer) << "the dummy audio driver did not open";
  Files::WriteAtomic(Files::Join(dir, "a.wav"), Wav(0.2f));
  Files::WriteAtomic(Files::Join(dir, "b.wav"), Wav(5));
  {
    AssetCache packCache;
    auto pack = std::make_shared<DirectorySource>(dir);
    AudioClip quiet = LoadAsset<AudioClipAsset>(packCache, pack, "a.wav");
    AudioClip long_ = LoadAsset<AudioClipAsset>(packCache, pack, "b.wav");
    VoiceId a = mixer->StartVoice({*quiet.get(), 1, false, 0});
    mixer->StartVoice({*long_.get(), 1, true, 0});
    mixer->StopVoice(a);
  }  // the pack and its assets are gone; one of its sounds still plays
  AudioClip tune = Clip("tune.wav", Wav(1));
  mixer->StartVoice({*tune.get(), 1, false, 0});
  EXPECT_EQ(mixer->chunkCount(), 2u) << "the sounding one and the new one";
}

// A built-in source never goes, so what a scene played would otherwise stay
// decoded through every later scene.
TEST_F(Mixer, BetweenScenesOnlyTheSoundingClipsStayDecoded) {
  auto mixer = MixerAudioBackend::Open(false);
  ASSERT_TRUE(mixer) << "the dummy audio driver did not open";
  AudioClip voice = Clip("voice.wav", Wav(0.5f));
  AudioClip click = Clip("click.wav", Wav(0.1f));
  AudioClip loop = Clip("loop.wav", Wav(2));
  mixer->StopVoice(mixer->StartVoice({*voice.get(), 1, false, 0}));
  VoiceId looping = mixer->StartVoice({*loop.get(), 1, true, 0});
  mixer->StopVoice(mixer->StartVoice({*click.get(), 1, false, 0}));
  ASSERT_EQ(mixer->chunkCount(), 3u);
  mixer->DropIdleClips();
  EXPECT_EQ(mixer->chunkCount(), 1u) << "the loop sounds on";
  EXPECT_TRUE(mixer->IsPlaying(looping, 0));
  VoiceId again = mixer->StartVoice({*voice.get(), 1, false, 0});
  EXPECT_NE(again, 0u) << "a dropped clip is decoded again when asked for";
  EXPECT_TRUE(mixer->IsPlaying(again, 0));
  EXPECT_EQ(mixer->chunkCount(), 2u);
}

}  // namespace
}  // namespace kudak

// A parent's take made ready to stand in for a synthesised line: the
// room's silence cut from both ends with a short margin, the length
// capped, the loudness matched without clipping, and the WAV it is kept
// as read back only when whole.
#include "platform/audio/voice_take.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/voice_capture.h"

namespace kudak {
namespace {

using VoiceTake::Samples;

Samples Join(std::initializer_list<Samples> parts) {
  Samples out;
  for (const Samples& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct TakeCase {
  const char* name;
  Samples take;
  float target;         // RMS to level to
  double keptSeconds;   // 0: nothing kept
  float expectRms;      // of the result
};
void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

class Tidying : public ::testing::TestWithParam<TakeCase> {};

TEST_P(Tidying, TrimsToTheVoiceAndMatchesTheLoudnessWithoutClipping) {
  const TakeCase& c = GetParam();
  Samples out = VoiceTake::Tidy(c.take, c.target);
  if (c.keptSeconds == 0) {
    EXPECT_TRUE(out.empty());
    return;
  }
  EXPECT_NEAR(static_cast<double>(out.size()) / VoiceTake::kRate, c.keptSeconds, 0.01);
  EXPECT_NEAR(VoiceTake::Rms(out), c.expectRms, c.expectRms * 0.02);
  EXPECT_LE(VoiceTake::Peak(out), VoiceTake::kPeakCeiling + 1e-4f);
}

// A sine's RMS is its peak / sqrt(2).
const double kMargins = 2 * VoiceTake::kMargin;
INSTANTIATE_TEST_SUITE_P(
    Takes, Tidying,
    ::testing::Values(
        TakeCase{"SilenceToneSilence", Join({FakeCapture::Silence(1), FakeCapture::Tone(1.5, 0.3f), FakeCapture::Silence(2)}),
                 0.1f, 1.5 + kMargins, 0.1f},
        TakeCase{"LoudTakeIsLowered", Join({FakeCapture::Silence(0.5), FakeCapture::Tone(1, 0.99f), FakeCapture::Silence(0.5)}),
                 0.1f, 1 + kMargins, 0.1f},
        TakeCase{"QuietTakeIsRaised", Join({FakeCapture::Silence(0.5), FakeCapture::Tone(1, 0.05f), FakeCapture::Silence(0.5)}),
                 0.15f, 1 + kMargins, 0.15f},
        // Matching 0.8 would need a peak above full scale: the peak stops at
        // the ceiling instead, and the RMS with it (the margins are silent).
        TakeCase{"NeverClips", Join({FakeCapture::Silence(0.5), FakeCapture::Tone(1, 0.05f), FakeCapture::Silence(0.5)}),
                 0.8f, 1 + kMargins, static_cast<float>(VoiceTake::kPeakCeiling / std::sqrt(2 * (1 + kMargins)))},
        TakeCase{"VoiceAtTheVeryStart", Join({FakeCapture::Tone(1, 0.3f), FakeCapture::Silence(1)}), 0.1f,
                 1 + VoiceTake::kMargin, 0.1f},
        TakeCase{"RoomNoiseOnlyKeepsNothing", FakeCapture::Tone(3, 0.01f), 0.1f, 0, 0},
        TakeCase{"AllSilenceKeepsNothing", FakeCapture::Silence(3), 0.1f, 0, 0},
        TakeCase{"CappedAtTenSeconds", FakeCapture::Tone(14, 0.3f), 0.1f, VoiceTake::kMaxSeconds, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceTakeWav, ReadsBackWhatItWrote) {
  Samples take = FakeCapture::Tone(0.2, 0.5f);
  auto back = VoiceTake::DecodeWav(VoiceTake::EncodeWav(take));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, take);
}

TEST(VoiceTakeWav, RefusesWhatIsNotWhole) {
  Files::Bytes good = VoiceTake::EncodeWav(FakeCapture::Tone(0.2, 0.5f));
  Files::Bytes truncated(good.begin(), good.end() - 100);
  Files::Bytes badHeader = good;
  badHeader[0] = 'X';
  Files::Bytes otherRate = good;
  otherRate[24] = 0x44;  // 44100 Hz
  otherRate[25] = 0xac;
  for (const Files::Bytes* b : {&truncated, &badHeader, &otherRate}) EXPECT_FALSE(VoiceTake::DecodeWav(*b));
}

TEST(FakeCaptureDevice, HearsItsTakeAtTheFramesPaceThenSilence) {
  FakeCapture mic(FakeCapture::Tone(0.1, 0.5f));
  std::string why;
  ASSERT_TRUE(mic.Open(why));
  Samples heard;
  for (int frame = 0; frame < 12; ++frame) {
    Samples part = mic.Read(1.0 / 60);
    heard.insert(heard.end(), part.begin(), part.end());
  }
  EXPECT_NEAR(static_cast<double>(heard.size()), 0.2 * VoiceTake::kRate, 1);
  EXPECT_EQ(Samples(heard.begin(), heard.begin() + 2205), FakeCapture::Tone(0.1, 0.5f));
  EXPECT_EQ(VoiceTake::Peak(Samples(heard.begin() + 2205, heard.end())), 0);
  FakeCapture absent({}, false);
  EXPECT_FALSE(absent.Open(why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace kudak

// A parent's own voice for the game's lines: a take heard through the
// capture device is trimmed, levelled and kept, and the next scene plays it
// in place of the synthesised clip; a damaged recording falls back to the
// game's own with a log line; no microphone or a silent take says so and
// keeps nothing; the back key stops a recording without keeping it.
#include "rewards/parents_voices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/audio_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/voice_capture.h"
#include "platform/io/files.h"
#include "platform/scene/scene_manager.h"
#include "rewards/own_voices.h"
#include "support/game_test.h"

namespace kudak {
namespace {

using VoiceTake::Samples;

// Records a voice through a fake microphone in one scene and checks which file the same clip path
// gives in the next. SetUp writes the line index, synthesised clips and scenes, then boots the
// panel. Record and StopRecording leave a take, Keep puts it into the data folder under the clip's
// own relative path, and a later load of that path gives it ahead of the asset. The tests tell the
// two apart by the folder the clip's source describes. GameClip leaves the panel's scene, so
// Voices must be loaded again before panel() is used.
const char* kLion = "voices/animals/lion.wav";

// The cell template starts inactive and is reached by a path relative to the list. Spacing and
// viewport are both 1000, so one line fills the view at a time.
std::string PanelScene() {
  return R"({"objects": [
    {"name": "Voices", "components": [{"type": "ParentsVoices", "listView": "/List", "message": "/Message",
      "recordPanel": "/RecordPanel", "listenSource": "/Listen"}]},
    {"name": "Listen", "components": [{"type": "AudioSource"}]},
    {"name": "Message", "components": [{"type": "Text"}]},
    {"name": "RecordPanel", "active": false},
    {"name": "List", "components": [{"type": "ListView", "cellTemplate": "./Cell", "itemSpacing": 1000,
      "viewportWidth": 1000}],
     "children": [{"name": "Cell", "active": false, "components": [{"type": "VoiceLineCell", "state": "./State"}],
       "children": [{"name": "State", "components": [{"type": "Text"}]}]}]}]})";
}

// A game scene with one spoken line.
std::string GameScene(const std::string& clip) {
  return R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": ")" + clip + R"("}]}]})";
}

class OwnVoicesTest : public test::GameTest {
 protected:
  // The synthesised line: a second of tone at this RMS.
  static constexpr float kSynthRms = 0.12f;

  // The files go in before Boot, so that the panel's scene finds them as it starts. Parents is
  // empty: it is only there for the back key to lead to.
  void SetUp() override {
    WriteAsset("voices.json", R"({"groups": [{"group": "animals", "lines": [
        {"clip": "voices/animals/lion.wav", "text": "شیر"}, {"clip": "voices/animals/cat.wav", "text": "گربه"}]}]})");
    for (const char* clip : {"voices/animals/lion.wav", "voices/animals/cat.wav"}) Synthesised(clip);
    AddScene("Voices", PanelScene());
    AddScene("Game", GameScene(kLion));
    AddScene("Parents", R"({"objects": []})");
    Boot("Voices");
    world().Step();
  }
  void TearDown() override { app().Shutdown(); }

  void WriteAsset(const std::string& rel, std::string_view text) {
    const std::string path = Files::Join(assetDir(), rel);
    ASSERT_TRUE(Files::MakeDirectories(path.substr(0, path.rfind('/'))));
    ASSERT_TRUE(Files::WriteAtomic(path, text));
  }
  void Synthesised(const std::string& clip) {
    // A sine's peak is its RMS times the square root of 2, so an RMS of 0.12 needs a peak of about
    // 0.17.
    Files::Bytes wav = VoiceTake::EncodeWav(FakeCapture::Tone(1, kSynthRms * 1.41421356f));
    WriteAsset(clip, std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()));
  }
  // Call it before Record. The take is what the microphone will hear; present = false stands for a
  // machine without one.
  void Hear(Samples take, bool present = true) {
    world().System<VoiceCapture>().SetBackend(std::make_unique<FakeCapture>(std::move(take), present));
  }
  // Records for `seconds`, then presses "done".
  void RecordFor(double seconds) {
    // Time is the world's, not the wall clock's. Stopping may not finish within the call, so the
    // second wait gives the recording up to a second to end; a failed ASSERT leaves only this
    // helper, not the test.
    panel().Record();
    const double until = world().time() + seconds;
    ASSERT_TRUE(StepUntil([&] { return world().time() >= until; }, seconds + 1));
    panel().StopRecording();
    ASSERT_TRUE(StepUntil([&] { return !panel().recording(); }, 1));
  }
  // The clip the game scene's speaker holds, the scene loaded afresh.
  AudioClip GameClip(const std::string& game = "Game") {
    // Loading the scene again makes the speaker look its clip up afresh, which is when a kept
    // recording can take over. An empty clip comes back if there is no speaker.
    Run("load " + game);
    Run("until scene " + game + " 5");
    AudioSource* s = world().FindComponent<AudioSource>();
    return s ? s->clip : AudioClip();
  }
  ParentsVoices& panel() { return *world().FindComponent<ParentsVoices>(); }
  std::string Message() { return panel().message.Get()->text; }
  std::string KeptFile(const std::string& clip = kLion) { return Files::Join(dataDir(), clip); }
};

TEST_F(OwnVoicesTest, ListsTheLinesOfTheContentsIndex) {
  ASSERT_EQ(panel().lines().size(), 2u);
  EXPECT_EQ(panel().lines()[1].clip, "voices/animals/cat.wav");
  EXPECT_EQ(panel().lines()[1].text, "گربه");
  EXPECT_EQ(panel().Current(), 0);
  panel().Step(1);
  EXPECT_EQ(panel().Current(), 1);
}

TEST_F(OwnVoicesTest, AKeptTakeIsLevelledAndPlayedByTheNextSceneInPlaceOfTheSynthesisedClip) {
  // The default fake hears half a second of room, 1.5 s of voice, then room.
  RecordFor(3);
  EXPECT_TRUE(OwnVoices::HasTake(world(), kLion));
  EXPECT_EQ(panel().Whose(panel().lines()[0]), "ضبط تازه، هنوز نگه داشته نشده");
  // Not kept yet: the game still says it in its own voice.
  AudioClip before = GameClip();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->source->Describe(), assetDir());

  // The take is a file, so it outlives the change of scene and can still be kept by a new panel.
  Run("load Voices");
  Run("until scene Voices 5");
  panel().Keep();
  EXPECT_NE(Message().find("نگه داشته شد"), std::string::npos) << Message();
  EXPECT_FALSE(OwnVoices::HasTake(world(), kLion));
  auto kept = Files::Read(KeptFile());
  ASSERT_TRUE(kept);
  auto samples = VoiceTake::DecodeWav(*kept);
  ASSERT_TRUE(samples);
  // From 3 s recorded, the room sound before and after goes and a margin stays on each side of the
  // 1.5 s of voice.
  EXPECT_NEAR(static_cast<double>(samples->size()) / VoiceTake::kRate, 1.5 + 2 * VoiceTake::kMargin, 0.02);
  // Levelled to the loudness of the synthesised line it replaces, within 2 %: 0.12 give or take
  // 0.0024.
  EXPECT_NEAR(VoiceTake::Rms(*samples), kSynthRms, kSynthRms * 0.02);

  AudioClip after = GameClip();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->source->Describe(), dataDir());
  EXPECT_NEAR(after->length, 1.5 + 2 * VoiceTake::kMargin, 0.02);
  EXPECT_TRUE(log.Contains("own recording of 'voices/animals/lion.wav'"));
  // The clip handed out before stays what it was.
  EXPECT_EQ(before->source->Describe(), assetDir());
}

TEST_F(OwnVoicesTest, RemoveGoesBackToTheGamesOwnClip) {
  RecordFor(3);
  panel().Keep();
  ASSERT_TRUE(Files::Exists(KeptFile()));
  EXPECT_EQ(GameClip()->source->Describe(), dataDir());
  Run("load Voices");
  Run("until scene Voices 5");
  panel().Remove();
  EXPECT_FALSE(Files::Exists(KeptFile()));
  EXPECT_EQ(GameClip()->source->Describe(), assetDir());
}

// One way to spoil a WAV file. spoil gets its own copy of the good bytes and returns what is
// written instead; name also becomes the clip's file name.
struct Damage {
  const char* name;
  std::function<Files::Bytes(Files::Bytes)> spoil;
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
class DamagedRecording : public OwnVoicesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRecording, FallsBackToTheSynthesisedClipWithALogLine) {
  // A clip of its own per case: the warning is said once per clip.
  const std::string clip = std::string("voices/animals/") + GetParam().name + ".wav";
  // The asset has to exist under the same path, or there would be nothing to fall back to.
  Synthesised(clip);
  AddScene("Damaged", GameScene(clip));
  Files::Bytes good = VoiceTake::EncodeWav(FakeCapture::Tone(1, 0.3f));
  ASSERT_TRUE(Files::MakeDirectories(Files::Join(dataDir(), "voices/animals")));
  ASSERT_TRUE(Files::WriteAtomic(KeptFile(clip), GetParam().spoil(good)));
  AudioClip played = GameClip("Damaged");
  ASSERT_TRUE(played);
  EXPECT_EQ(played->source->Describe(), assetDir());
  EXPECT_TRUE(log.Contains("the recording '" + clip + "'")) << "no log line for the damaged recording";
}

// A WAV file starts with RIFF, so a J there breaks the mark. Half the bytes leave the header
// promising more sound than follows, and 44 bytes are a plain PCM header with no samples after it.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedRecording,
    ::testing::Values(Damage{"bad_header", [](Files::Bytes b) { b[0] = 'J'; return b; }},
                      Damage{"truncated", [](Files::Bytes b) { b.resize(b.size() / 2); return b; }},
                      Damage{"header_only", [](Files::Bytes b) { b.resize(44); return b; }},
                      Damage{"empty", [](Files::Bytes) { return Files::Bytes(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnVoicesTest, NoMicrophoneSaysSoAndNothingWaits) {
  Hear({}, false);
  panel().Record();
  EXPECT_FALSE(panel().recording());
  EXPECT_NE(Message().find("میکروفونی پیدا نشد"), std::string::npos) << Message();
  EXPECT_FALSE(panel().recordPanel.Get()->activeSelf());
  EXPECT_TRUE(log.Contains("no capture device"));
  for (int i = 0; i < 30; ++i) world().Step();
  EXPECT_FALSE(panel().recording());
  EXPECT_FALSE(OwnVoices::HasTake(world(), kLion));
}

TEST_F(OwnVoicesTest, ASilentTakeKeepsNothingAndSaysSo) {
  Hear(FakeCapture::Silence(5));
  RecordFor(2);
  EXPECT_FALSE(OwnVoices::HasTake(world(), kLion));
  EXPECT_NE(Message().find("صدایی شنیده نشد"), std::string::npos) << Message();
  panel().Keep();
  EXPECT_FALSE(Files::Exists(KeptFile()));
}

TEST_F(OwnVoicesTest, TheMusicHoldsWhileTheMicrophoneListens) {
  Synthesised("music/theme.wav");
  AddScene("WithMusic", R"({"objects": [{"name": "Audio", "components": [
      {"type": "AudioController", "bgMusics": ["music/theme.wav"], "bgAudioSource": "/Audio"},
      {"type": "AudioSource"}]}]})" );
  // Boots a second time, now into a scene with music; the controller and its source live on when
  // Voices is loaded.
  Boot("WithMusic");
  world().Step();
  AudioController::instance.Get()->PlayBGMusic(0);
  auto music = [] { return AudioController::instance.Get()->bgAudioSource.Get(); };
  ASSERT_TRUE(music()->isPlaying());
  Run("load Voices");
  Run("until scene Voices 5");
  ASSERT_TRUE(music()->isPlaying()) << "the music goes on across scenes";
  panel().Record();
  world().Step();
  EXPECT_TRUE(music()->isPaused());
  panel().StopRecording();
  ASSERT_TRUE(StepUntil([&] { return !panel().recording(); }, 1));
  EXPECT_TRUE(music()->isPlaying());
  panel().Record();
  world().Step();
  EXPECT_TRUE(music()->isPaused());
  Run("key escape");
  EXPECT_TRUE(music()->isPlaying()) << "a recording stopped by the back key lets the music go on too";
}

TEST_F(OwnVoicesTest, TheRecordingStopsByItselfAfterTenSeconds) {
  Hear(FakeCapture::Tone(15, 0.3f));
  panel().Record();
  ASSERT_TRUE(StepUntil([&] { return !panel().recording(); }, 11));
  auto take = Files::Read(OwnVoices::TakePath(world(), kLion));
  ASSERT_TRUE(take);
  // The tone fills the whole take, so there is no silence to trim and no margin is added to the
  // limit.
  EXPECT_NEAR(static_cast<double>(VoiceTake::DecodeWav(*take)->size()) / VoiceTake::kRate, VoiceTake::kMaxSeconds, 0.02);
  EXPECT_NE(Message().find("۱۰ ثانیه"), std::string::npos) << Message();
}

TEST_F(OwnVoicesTest, TheBackKeyStopsARecordingWithoutKeepingItThenLeaves) {
  panel().Record();
  ASSERT_TRUE(panel().recording());
  EXPECT_TRUE(panel().recordPanel.Get()->activeSelf());
  Run("wait 1");
  Run("key escape");
  EXPECT_FALSE(panel().recording());
  EXPECT_FALSE(panel().recordPanel.Get()->activeSelf());
  // Time for a take that was only delayed to turn up; none may.
  Run("wait 3");
  EXPECT_FALSE(OwnVoices::HasTake(world(), kLion));
  Run("expect scene Voices");
  // The recording is over, so the same key now leaves for the Parents scene.
  Run("key escape");
  Run("until scene Parents 5");
}

}  // namespace
}  // namespace kudak

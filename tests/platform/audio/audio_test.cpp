/*
 * Plays short WAV files through a headless world and checks what the audio system does and
 * records. Time moves when a test calls Step or Advance, one frame being 1/60 s, so every length
 * and position can be worked out in frames. Sources start and stop voices through the backend, and
 * each start, stop or natural end lands on one shared timeline that most tests read back. The
 * fixture writes the clips to a temporary folder and then builds the world on it. A recording
 * backend, swapped in before the source under test plays, shows what the device itself was told.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/scene/asset_library.h"
#include "support/wav.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/io/files.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/core/world.h"
#include "support/test_world.h"

namespace kudak {
namespace {

using Kind = AudioEvent::Kind;

// ASSERT_TRUE returns from the function it stands in, which a constructor does not allow, so the
// fixture's constructor goes through this void helper. A failure is reported but ends the helper
// alone: the constructor carries on.
void WriteWav(const std::string& path, double seconds) { ASSERT_TRUE(test::WriteWav(path, seconds)); }

// Owns a directory for the life of one test. The path is empty when it could not be created.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kudak-audio-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so the pattern has to be a writable
    // string and holds the final name afterwards.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec rather than by a filesystem
    // exception, which must not leave a destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Remembers what the device was told, and plays like the null backend.
class RecordingBackend : public NullAudioBackend {
 public:
  std::vector<float> volumes;  // every SetVolume, in order
  // Makes StartVoice return 0, which the audio system takes as "no voice started".
  bool refuseStarts = false;
  // Counts the calls to DropIdleClips; nothing is really dropped here.
  int idleDrops = 0;
  void DropIdleClips() override { ++idleDrops; }
  VoiceId StartVoice(const VoiceStart& start) override {
    return refuseStarts ? 0 : NullAudioBackend::StartVoice(start);
  }
  // Records first, then forwards, so the null backend's own state stays in step with the calls.
  void SetVolume(VoiceId id, float volume) override {
    volumes.push_back(volume);
    NullAudioBackend::SetVolume(id, volume);
  }
};

class AudioTest : public ::testing::Test {
 protected:
  // The clips are on disk before the world is created with this directory as its root, and tests
  // name them relative to it.
  AudioTest() {
    Files::MakeDirectories(dir.path() + "/sounds");
    WriteWav(dir.path() + "/sounds/click.wav", 0.25);
    WriteWav(dir.path() + "/sounds/half.wav", 0.5);
    WriteWav(dir.path() + "/sounds/one.wav", 1.0);
    WriteWav(dir.path() + "/sounds/two.wav", 2.0);
    world = std::make_unique<test::TestWorld>(WorldConfig{dir.path(), ""});
  }

  AudioClip Clip(std::string_view path) { return world->System<AssetLibrary>().Load<AudioClipAsset>(path); }
  Audio& audio() { return world->System<Audio>(); }
  // Writes the fields directly and does not play, so tests can still change volume, mute or
  // activity first. The reference belongs to the world's object and dies with it.
  AudioSource& MakeSource(const std::string& name, std::string_view clip, bool loop = false) {
    Object& o = world->CreateObject(name);
    auto& s = o.AddComponent<AudioSource>();
    s.clip = Clip(clip);
    s.loop = loop;
    return s;
  }
  // Reduces the timeline to its kinds so that a test can compare the whole sequence at once, which
  // also catches entries too many.
  std::vector<Kind> Kinds() {
    std::vector<Kind> out;
    for (auto& e : audio().Timeline()) out.push_back(e.kind);
    return out;
  }

  // Declared before the world so that it is destroyed after it: the folder outlives everything
  // that may read from it.
  TempDir dir;
  std::unique_ptr<World> world;
};

TEST_F(AudioTest, ClipLengthComesFromTheWavFixture) {
  AudioClip c = Clip("sounds/half.wav");
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->length, 0.5f);
}

struct OneShotCase {
  const char* clip;
  // For example 0.25 s * 60 = 15 frames for click.wav.
  int frames;  // the clip's length in 1/60 s frames
};

// GoogleTest finds this overload by argument type and prints the clip's name for a failing case
// instead of the struct's raw bytes.
void PrintTo(const OneShotCase& c, std::ostream* os) { *os << c.clip; }

class OneShotTable : public AudioTest, public ::testing::WithParamInterface<OneShotCase> {};

TEST_P(OneShotTable, PlaysUntilStartPlusClipLength) {
  world->Step();  // start off frame 0, so the start time is not zero
  AudioSource& s = MakeSource("voice", GetParam().clip);
  s.Play();
  const int64_t startFrame = world->frameCount();
  // Runs one step fewer than the clip is long: a 15-frame clip must still play after steps 1 to
  // 14, and the step after the loop, the 15th, ends it.
  for (int i = 1; i < GetParam().frames; ++i) {
    world->Step();
    ASSERT_TRUE(s.isPlaying()) << "frame " << i;
    ASSERT_TRUE(audio().IsClipPlaying(GetParam().clip));
  }
  world->Step();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(audio().IsClipPlaying(GetParam().clip));
  // A finished source reads as position zero, not as the clip's length.
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Start, Kind::End}));
  const AudioEvent& start = audio().Timeline()[0];
  const AudioEvent& end = audio().Timeline()[1];
  EXPECT_EQ(start.frame, startFrame);
  EXPECT_EQ(end.frame, startFrame + GetParam().frames);
  EXPECT_NEAR(end.time - start.time, GetParam().frames / 60.0, 1e-4);
  EXPECT_EQ(end.sourceId, start.sourceId);
  EXPECT_EQ(end.objectName, "voice");
  EXPECT_EQ(end.clipPath, GetParam().clip);
  EXPECT_FALSE(start.loop);
}

// Cases are named by frame count because a clip path holds a slash and a dot, which test names may
// not contain. Two clips of equal length would clash here.
INSTANTIATE_TEST_SUITE_P(Clips, OneShotTable,
                         ::testing::Values(OneShotCase{"sounds/click.wav", 15}, OneShotCase{"sounds/half.wav", 30},
                                           OneShotCase{"sounds/one.wav", 60}, OneShotCase{"sounds/two.wav", 120}),
                         [](const auto& param) { return std::to_string(param.param.frames) + "Frames"; });

// The half-second clip is 30 frames long. After 180 + 10 frames the position is 190 mod 30 = 10
// frames, about 0.167 s, and no End is recorded at any wrap.
TEST_F(AudioTest, LoopPlaysUntilStoppedAndItsTimeWraps) {
  AudioSource& s = MakeSource("loop", "sounds/half.wav", true);
  s.Play();
  world->Advance(3.0);
  EXPECT_TRUE(s.isPlaying());
  world->Advance(10.0 / 60);  // 3 s + 10 frames: 10 frames into the sixth pass
  EXPECT_NEAR(s.time(), 10.0 / 60, 1e-3);
  EXPECT_TRUE(audio().IsClipPlaying("half"));
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  world->Step();
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Start, Kind::Stop}));
  EXPECT_TRUE(audio().Timeline()[0].loop);
  // Stop was called after 180 + 10 frames and before the last Step, so it carries the frame of the
  // call and not that of the next update.
  EXPECT_EQ(audio().Timeline()[1].frame, 190);
}

TEST_F(AudioTest, PlayingAgainCutsOffAndRestartsFromTheBeginning) {
  AudioSource& s = MakeSource("click", "sounds/half.wav");
  s.Play();
  world->Advance(0.25);
  EXPECT_NEAR(s.time(), 0.25, 1e-3);
  s.Play();
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  // No step lies between the second Play and this check: the cut-off and the new start are both
  // recorded inside Play, in that order.
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Start, Kind::Stop, Kind::Start}));
  EXPECT_EQ(audio().CountStarts("sounds/half.wav"), 2);
  for (auto& e : audio().Timeline()) EXPECT_EQ(e.sourceId, audio().Timeline()[0].sourceId);
  // The first start would have ended at 0.5 s; the restart runs to 0.75 s.
  world->Advance(0.3);
  // 0.25 + 0.3 = 0.55 s since the first start, past its old end. The next 0.2 s brings the restart
  // to 18 + 12 = 30 frames, its full length.
  EXPECT_TRUE(s.isPlaying());
  world->Advance(0.2);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(Kinds().back(), Kind::End);
}

// Played time adds up across the pause: 0.2 + 0.25 = 0.45 s is still short of the 0.5 s clip, and
// 0.1 s more passes its end. The 2 s spent paused would have ended it several times over.
TEST_F(AudioTest, PauseHoldsThePositionAndPausedTimeDoesNotCount) {
  AudioSource& s = MakeSource("voice", "sounds/half.wav");
  s.Play();
  world->Advance(0.2);
  s.Pause();
  EXPECT_TRUE(s.isPaused());
  EXPECT_FALSE(s.isPlaying());
  world->Advance(2.0);
  EXPECT_NEAR(s.time(), 0.2, 1e-3);
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Start}));  // a pause is no end
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  world->Advance(0.25);
  EXPECT_TRUE(s.isPlaying());
  world->Advance(0.1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Start, Kind::End}));
}

// One way to silence a source. A plain function pointer is enough, since the lambdas in the table
// capture nothing and get all they act on as arguments.
struct SilencingCase {
  const char* what;
  void (*silence)(World&, Object& parent, Object& object, AudioSource& source);
};

void PrintTo(const SilencingCase& c, std::ostream* os) { *os << c.what; }

class SilencingTable : public AudioTest, public ::testing::WithParamInterface<SilencingCase> {};

TEST_P(SilencingTable, StopsTheSoundAndRecordsTheStop) {
  Object& parent = world->CreateObject("parent");
  Object& o = world->CreateObject("speaker", &parent);
  auto& s = o.AddComponent<AudioSource>();
  s.clip = Clip("sounds/two.wav");
  // Looping rules out a natural end, so the silence can come only from the action under test.
  s.loop = true;
  s.Play();
  world->Step();
  ASSERT_TRUE(audio().IsClipPlaying("two"));
  GetParam().silence(*world, parent, o, s);
  world->Step();
  EXPECT_FALSE(audio().IsClipPlaying("two"));
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Start, Kind::Stop}));
  // In the destroy cases the speaker or its source is gone by now, yet the event must still name
  // both the object and the clip.
  EXPECT_EQ(audio().Timeline()[1].objectName, "speaker");
  EXPECT_EQ(audio().Timeline()[1].clipPath, "sounds/two.wav");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SilencingTable,
    ::testing::Values(
        SilencingCase{"DestroyObject", [](World& w, Object&, Object& o, AudioSource&) { w.Destroy(o); }},
        SilencingCase{"DestroyParent", [](World& w, Object& p, Object&, AudioSource&) { w.Destroy(p); }},
        SilencingCase{"DestroyComponent", [](World& w, Object&, Object&, AudioSource& s) { w.Destroy(s); }},
        SilencingCase{"HideObject", [](World&, Object&, Object& o, AudioSource&) { o.SetActive(false); }},
        SilencingCase{"HideParent", [](World&, Object& p, Object&, AudioSource&) { p.SetActive(false); }},
        SilencingCase{"DisableSource", [](World&, Object&, Object&, AudioSource& s) { s.SetEnabled(false); }},
        SilencingCase{"PausedThenHidden",
                      [](World&, Object&, Object& o, AudioSource& s) {
                        // Pausing records nothing, so the one Stop the test expects has to come
                        // from hiding a source that is already paused.
                        s.Pause();
                        o.SetActive(false);
                      }}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(AudioTest, AnInactiveSourcePlaysNothingAndSaysSo) {
  // The capture has to exist before Play, whose message it is to collect.
  LogCapture log;
  AudioSource& s = MakeSource("hidden", "sounds/click.wav");
  s.object().SetActive(false);
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(audio().Timeline().empty());
  EXPECT_TRUE(log.Contains("'hidden' is not active"));
}

TEST_F(AudioTest, PlayOnAwakeStartsEachTimeTheSourceIsShown) {
  Object& o = world->CreateObject("music");
  // The object is hidden before the source is added, so the clip and playOnAwake are in place when
  // it is first shown. Added to an active object, the source would awake before they were set.
  o.SetActive(false);
  auto& s = o.AddComponent<AudioSource>();
  s.clip = Clip("sounds/one.wav");
  s.playOnAwake = true;
  EXPECT_TRUE(audio().Timeline().empty());
  o.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  // Hiding stops the voice and showing starts a new one, giving Start, Stop, Start without a
  // single step of the world.
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Start, Kind::Stop, Kind::Start}));
}

TEST_F(AudioTest, AMissingClipPlaysNothing) {
  LogCapture log;
  AudioSource& empty = MakeSource("empty", "");
  AudioSource& absent = MakeSource("absent", "sounds/absent.wav");
  // A failed load yields a clip that tests false rather than an error, and playing it later leaves
  // no trace on the timeline.
  EXPECT_FALSE(absent.clip);
  EXPECT_TRUE(log.Contains("sounds/absent.wav"));  // the loader names the file
  empty.Play();
  absent.Play();
  world->Step();
  EXPECT_FALSE(empty.isPlaying());
  EXPECT_FALSE(absent.isPlaying());
  EXPECT_TRUE(audio().Timeline().empty());
}

TEST_F(AudioTest, SettingAClipStopsWhatPlays) {
  AudioSource& s = MakeSource("voice", "sounds/one.wav");
  s.Play();
  // SetClip stops the running voice at once but does not start the new clip; that takes another
  // Play.
  s.SetClip(Clip("sounds/half.wav"));
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Start, Kind::Stop, Kind::Start}));
  EXPECT_EQ(audio().Timeline()[2].clipPath, "sounds/half.wav");
}

// The recorded volume is the effective one: 0.4 as set for the first source, and 0 for the muted
// one whatever its volume field says.
TEST_F(AudioTest, TheStartRecordsTheVolumeTheDeviceGets) {
  AudioSource& a = MakeSource("quiet", "sounds/one.wav");
  a.volume = 0.4f;
  a.Play();
  AudioSource& b = MakeSource("muted", "sounds/one.wav");
  b.mute = true;
  b.Play();
  ASSERT_EQ(audio().Timeline().size(), 2u);
  EXPECT_FLOAT_EQ(audio().Timeline()[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(audio().Timeline()[1].volume, 0.0f);
  EXPECT_TRUE(b.isPlaying());  // muted sounds still run, silently
  EXPECT_NE(audio().Timeline()[0].sourceId, audio().Timeline()[1].sourceId);
}

struct VolumeCase {
  const char* what;
  float start;  // the volume it starts with
  void (*change)(AudioSource&);
  float device;  // what the device is told
  bool warns;
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.what; }

class VolumeTable : public AudioTest, public ::testing::WithParamInterface<VolumeCase> {};

// The backend moves into the audio system, and the reference kept here stays valid for as long as
// it is the current backend. It is swapped in before Play because a swap stops whatever is
// playing.
TEST_P(VolumeTable, ChangesWhilePlayingReachTheDevice) {
  auto owned = std::make_unique<RecordingBackend>();
  RecordingBackend& device = *owned;
  audio().SetBackend(std::move(owned));
  AudioSource& s = MakeSource("music", "sounds/two.wav", true);
  s.volume = GetParam().start;
  s.Play();
  world->Step();
  LogCapture log;
  GetParam().change(s);
  world->Step();
  // Exactly one entry also shows that the starting volume went out with StartVoice and not through
  // SetVolume.
  ASSERT_EQ(device.volumes, std::vector<float>{GetParam().device});
  EXPECT_EQ(log.Contains("volume"), GetParam().warns);
  world->Step();
  EXPECT_EQ(device.volumes.size(), 1u);  // sent once, not every frame
  // The capture began after the start, so it holds only what the change caused. TooLoud writes two
  // bad values in one frame and still gives a single warning.
  EXPECT_EQ(log.Lines().size(), GetParam().warns ? 1u : 0u);
}

// Out-of-range values are clamped to 0 to 1, so 2.0 becomes 1 and -0.5 becomes 0, while a NaN
// becomes 1. Each row starts at a volume other than the one it expects, or no change would reach
// the device.
INSTANTIATE_TEST_SUITE_P(
    Changes, VolumeTable,
    ::testing::Values(VolumeCase{"FieldWrite", 1, [](AudioSource& s) { s.volume = 0.3f; }, 0.3f, false},
                      VolumeCase{"SetVolume", 1, [](AudioSource& s) { s.SetVolume(0.7f); }, 0.7f, false},
                      VolumeCase{"Mute", 1, [](AudioSource& s) { s.SetMute(true); }, 0.0f, false},
                      VolumeCase{"MuteField", 0.6f, [](AudioSource& s) { s.mute = true; }, 0.0f, false},
                      VolumeCase{"TooLoud", 0.5f, [](AudioSource& s) { s.volume = 1.5f; s.SetVolume(2.0f); }, 1.0f,
                                 true},
                      VolumeCase{"Negative", 1, [](AudioSource& s) { s.SetVolume(-0.5f); }, 0.0f, true},
                      VolumeCase{"NotANumber", 0.5f,
                                 [](AudioSource& s) { s.SetVolume(std::numeric_limits<float>::quiet_NaN()); }, 1.0f,
                                 true}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(AudioTest, ACopyOfAPlayingSourceStartsSilent) {
  AudioSource& s = MakeSource("template", "sounds/one.wav");
  s.Play();
  // The copy takes over the clip but not the running voice, so original and copy never share one.
  Object& copy = world->Instantiate(s.object());
  auto* c = copy.GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(c->clip, s.clip);
  EXPECT_TRUE(s.isPlaying());
  c->Play();
  // The template is destroyed while both play: its stop must not reach the copy's voice.
  world->Destroy(s.object());
  world->Step();
  EXPECT_TRUE(c->isPlaying());
}

TEST_F(AudioTest, ASceneFileConfiguresASource) {
  const char* text = R"({"objects": [{"name": "Music", "components": [
      {"type": "AudioSource", "clip": "sounds/one.wav", "volume": 0.5, "loop": true, "playOnAwake": true}]}]})";
  std::string error;
  auto doc = ParseScene(text, "test.scene", &error);
  ASSERT_TRUE(doc) << error;
  world->BeginBatch();
  ASSERT_TRUE(InstantiateScene(*world, *doc, world->System<AssetLibrary>().builtin(), &error)) << error;
  world->EndBatch();
  // A single start with the file's volume and loop flag shows that the fields were applied before
  // playOnAwake took effect.
  ASSERT_EQ(audio().Timeline().size(), 1u);
  const AudioEvent& e = audio().Timeline()[0];
  EXPECT_EQ(e.objectName, "Music");
  EXPECT_EQ(e.clipPath, "sounds/one.wav");
  EXPECT_FLOAT_EQ(e.volume, 0.5f);
  EXPECT_TRUE(e.loop);
}

TEST_F(AudioTest, TheDeviceMayLetGoOfClipsBetweenScenesOnly) {
  auto backend = std::make_unique<RecordingBackend>();
  RecordingBackend& device = *backend;
  audio().SetBackend(std::move(backend));
  Files::MakeDirectories(dir.path() + "/scenes");
  for (const char* name : {"A", "B"})
    ASSERT_TRUE(Files::WriteAtomic(dir.path() + "/scenes/" + name + ".scene", R"({"objects": [{"name": "X"}]})"));
  ASSERT_TRUE(world->System<SceneManager>().LoadSceneNow("A"));
  // Taken as a baseline, so the test does not depend on how many drops the first load causes.
  const int afterFirst = device.idleDrops;
  MakeSource("Voice", "sounds/one.wav").Play();
  for (int i = 0; i < 10; ++i) world->Step();
  EXPECT_EQ(device.idleDrops, afterFirst) << "not while a scene runs";
  world->System<SceneManager>().LoadScene("B");
  // LoadScene is checked only after a step, unlike LoadSceneNow above, whose result is used at
  // once.
  world->Step();
  EXPECT_EQ(world->System<SceneManager>().activeSceneName(), "B");
  EXPECT_EQ(device.idleDrops, afterFirst + 1);
}

TEST_F(AudioTest, ADeviceThatCannotStartAVoiceLeavesTheSourceSilent) {
  auto owned = std::make_unique<RecordingBackend>();
  // Set before the move, while the test still holds the backend.
  owned->refuseStarts = true;
  audio().SetBackend(std::move(owned));
  LogCapture log;
  AudioSource& s = MakeSource("voice", "sounds/one.wav");
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  // A refused start leaves no entry at all, neither a Start nor a Stop.
  EXPECT_TRUE(audio().Timeline().empty());
  EXPECT_TRUE(log.Contains("could not start 'sounds/one.wav'"));
}

TEST_F(AudioTest, ChangingTheBackendStopsWhatPlayed) {
  AudioSource& s = MakeSource("music", "sounds/one.wav", true);
  s.Play();
  audio().SetBackend(std::make_unique<RecordingBackend>());
  EXPECT_FALSE(s.isPlaying());
  // The timeline outlives the swap, and the voice lost with the old backend is recorded as a Stop,
  // not an End.
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Start, Kind::Stop}));
  s.Play();
  EXPECT_TRUE(s.isPlaying());
}

// Ids are given at the first Play, not at creation: b plays first and gets 1 although a was made
// first, and it keeps 1 when it plays again.
TEST_F(AudioTest, SourceIdsFollowTheOrderOfFirstPlay) {
  AudioSource& a = MakeSource("a", "sounds/click.wav");
  AudioSource& b = MakeSource("b", "sounds/click.wav");
  b.Play();
  a.Play();
  b.Play();
  std::vector<std::pair<std::string, uint32_t>> starts;
  for (auto& e : audio().StartsSince(0)) starts.emplace_back(e.objectName, e.sourceId);
  EXPECT_EQ(starts, (std::vector<std::pair<std::string, uint32_t>>{{"b", 1}, {"a", 2}, {"b", 1}}));
  EXPECT_EQ(audio().StartsSince(3).size(), 1u);  // [Start b, Start a, Stop b, Start b]
}

TEST_F(AudioTest, TheCursorTakesStartsInOrderOnce) {
  MakeSource("a", "sounds/click.wav").Play();
  MakeSource("b", "sounds/half.wav").Play();
  // Listing the starts does not move the cursor, so both can still be taken below.
  EXPECT_EQ(audio().ClipsStartedSinceCheck(), (std::vector<std::string>{"sounds/click.wav", "sounds/half.wav"}));
  EXPECT_TRUE(audio().TakeClipStart("click"));
  EXPECT_TRUE(audio().TakeClipStart("half"));
  EXPECT_FALSE(audio().TakeClipStart("click"));  // taken already
  EXPECT_FALSE(audio().TakeClipStart("half"));
  EXPECT_TRUE(audio().ClipsStartedSinceCheck().empty());
  MakeSource("c", "sounds/click.wav").Play();
  EXPECT_FALSE(audio().TakeClipStart("one"));  // a miss keeps the cursor
  EXPECT_TRUE(audio().TakeClipStart("sounds/click.wav"));
}

// A long play keeps only the newest entries; what counts from an index
// (StartsSince, the cursor) still counts every entry ever made.
TEST_F(AudioTest, TheTimelineKeepsItsNewestEntriesAndIndicesCountEveryOne) {
  // Five starts take indices 0 to 4. With three kept, 2 to 4 remain, which is "cde", and
  // StartsSince(4) still means e.
  audio().timelineKept = 3;
  auto names = [](const auto& events) {
    std::string out;
    for (const AudioEvent& e : events) out += e.objectName;
    return out;
  };
  MakeSource("a", "sounds/click.wav").Play();
  EXPECT_TRUE(audio().TakeClipStart("click"));  // the cursor after "a"
  for (const char* n : {"b", "c", "d", "e"}) MakeSource(n, "sounds/half.wav").Play();
  EXPECT_EQ(names(audio().Timeline()), "cde");
  EXPECT_EQ(names(audio().StartsSince(0)), "cde");
  EXPECT_EQ(names(audio().StartsSince(4)), "e");
  EXPECT_TRUE(audio().StartsSince(5).empty());
  // The cursor fell behind what is kept: it takes from the oldest kept on.
  EXPECT_EQ(audio().ClipsStartedSinceCheck().size(), 3u);
  // The cursor stood at 1, but c at index 2 is the oldest kept, so this takes c and leaves d and
  // e.
  EXPECT_TRUE(audio().TakeClipStart("half"));
  EXPECT_EQ(audio().ClipsStartedSinceCheck().size(), 2u);
  MakeSource("f", "sounds/click.wav").Play();
  EXPECT_EQ(names(audio().Timeline()), "def");
  // Index 5 is f, and d at 3 is now the oldest kept. Taking f moves the cursor past d and e as
  // well, although nobody took them, so nothing is left to list.
  EXPECT_TRUE(audio().TakeClipStart("click"));
  EXPECT_TRUE(audio().ClipsStartedSinceCheck().empty());
  EXPECT_EQ(audio().CountStarts("half"), 2);  // of those kept
}

// A clip answers to its full path, its file name, or its file name without the extension. Part of
// a name does not match, nor does the folder with the extension left off, as in "sounds/click".
TEST(AudioClipNames, Match) {
  struct Case {
    const char* path;
    const char* name;
    bool matches;
  } cases[] = {
      {"sounds/click.wav", "sounds/click.wav", true},
      {"sounds/click.wav", "click.wav", true},
      {"sounds/click.wav", "click", true},
      {"click.wav", "click", true},
      {"sounds/click.wav", "clic", false},
      {"sounds/click.wav", "sounds/click", false},
      {"sounds/click.wav", "", false},
      {"sounds/click.wav", "wav", false},
      {"sounds/.wav", "", false},
  };
  for (auto& c : cases) EXPECT_EQ(Audio::ClipMatches(c.path, c.name), c.matches) << c.path << " ~ " << c.name;
}

}  // namespace
}  // namespace kudak

/*
 * Checks the long-lived services by booting small generated scenes: the saved switches, music and
 * effects, the fading screen and the coin counter. Silent wave files of known length are written
 * before the boot, then the world is moved by frames or seconds and the audio device's timeline,
 * the preferences or the settings file is read back. The settings object drives the audio service,
 * so a switch set through one is observed on the other. Both are reached through static instances,
 * and a restart goes back to what was stored on disk.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/scene/asset_library.h"
#include "platform/audio/audio.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "rewards/coin_controller.h"
#include "kit/audio_controller.h"
#include "kit/fading_screen.h"
#include "kit/game_controller.h"
#include "kit/game_sounds.h"
#include "support/game_test.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

// The persistent services as the start-up scene holds them, with two music
// tracks and an orange fading screen.
std::string Startup() {
  test::ServicesScene services;
  services.bgMusics = {"music/a.wav", "music/b.wav"};
  services.sfxMusics = {"sounds/click.wav", "sounds/right.wav", "sounds/wrong.wav", "sounds/win.wav"};
  services.fadeColor = "#ff8800";
  return services.Scene();
}

// Fixture with both services running. Its accessors look the objects up at each call instead of
// keeping references, so they can still be used after a restart has put new ones in place.
class Services : public test::GameTest {
 protected:
  // The sound files must exist before the boot, since the scene names them. Music lasts 20 s so
  // that it outlives the time a test advances, effects last 0.2 s, and the voice's 1.5 s is what
  // the one-shot tests measure against.
  void SetUp() override {
    for (const char* c : {"music/a.wav", "music/b.wav", "sounds/click.wav", "sounds/right.wav", "sounds/wrong.wav",
                          "sounds/win.wav"})
      ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, std::string(c).find("music") != std::string::npos ? 20 : 0.2));
    ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/name.wav", 1.5));
    AddScene("Services", Startup());
    // A scene with a second copy of both services on one object, used to see which copy survives a
    // later scene load.
    AddScene("Next", R"({"objects": [{"name": "Again", "components": [{"type": "GameController"}, {"type": "AudioController"}]}]})");
    Boot("Services");
    world().Step();  // Start: settings, then the audio service
  }
  AudioController& audio() { return *AudioController::instance; }
  GameController& settings() { return *GameController::Instance; }
  Audio& device() { return world().System<Audio>(); }
  AudioClip Clip(const char* path) { return world().System<AssetLibrary>().Load<AudioClipAsset>(path); }
};

// No settings file exists in the new data directory, so the values here are defaults. The absent
// .tmp file shows that the write was carried through to the final name.
TEST_F(Services, FirstRunWritesTheDefaults) {
  EXPECT_TRUE(log.Contains("No data available."));
  EXPECT_TRUE(settings().GetBGMusic());
  EXPECT_TRUE(settings().GetSFXMusic());
  EXPECT_FALSE(settings().IsTutorialShowed());
  EXPECT_TRUE(Files::Exists(dataDir() + "/SavedData.dat"));
  EXPECT_FALSE(Files::Exists(dataDir() + "/SavedData.dat.tmp"));
}

// The restarted world has a timeline of its own, so the count of 0 covers the new run although
// track a did start before the restart. The request after the restart must stay silent because of
// the stored switch alone.
TEST_F(Services, MusicSwitchedOffStaysOffAfterARestart) {
  audio().PlayBGMusic(0);
  EXPECT_TRUE(device().IsClipPlaying("a"));
  settings().SetBGMusic(false);
  world().Step();
  EXPECT_FALSE(device().IsClipPlaying("a"));
  Run("restart");
  world().Step();
  EXPECT_FALSE(GameController::Instance->GetBGMusic());
  EXPECT_FALSE(AudioController::instance->isBgOn);
  AudioController::instance->PlayBGMusic(0);
  EXPECT_EQ(world().System<Audio>().CountStarts("a"), 0);
}

TEST_F(Services, DamagedSettingsFileFallsBackToDefaultsAndIsRewritten) {
  // Effects are switched off before the file is damaged. The true value seen after the restart can
  // then come from the defaults, not from anything saved earlier.
  settings().SetSFXMusic(false);
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/SavedData.dat", std::string("garbage")));
  Run("restart");
  world().Step();
  EXPECT_TRUE(GameController::Instance->GetSFXMusic());
  auto bytes = Files::Read(dataDir() + "/SavedData.dat");
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(DecodeSavedData(*bytes));
}

TEST_F(Services, SecondCopiesInALaterSceneDestroyThemselves) {
  // Kept to compare identity afterwards: the instance must still be this very object, not an equal
  // one that replaced it.
  Ref<GameController> first = GameController::Instance;
  settings().SetSFXMusic(false);
  world().System<SceneManager>().LoadScene("Next");
  world().Step();
  world().Step();
  EXPECT_EQ(GameController::Instance, first);
  EXPECT_FALSE(world().FindPath("/Again"));
  // The switch set before the load still reads off, so the second copy has not put default
  // settings over the current ones.
  EXPECT_FALSE(GameController::Instance->GetSFXMusic());
  EXPECT_TRUE(AudioController::instance);
}

TEST_F(Services, EffectsOffSilencesClicksButNotNarrationOrDragSounds) {
  settings().SetSFXMusic(false);
  // Three routes that obey the effects switch: by effect type, by clip and channel number, and as
  // a loop. The one-shot and the drag sound further down do not obey it.
  audio().PlaySound(SoundType::Click);
  audio().PlaySound(Clip("sounds/win.wav"), 1);
  audio().PlayLoopSound(Clip("sounds/right.wav"));
  EXPECT_EQ(device().CountStarts("click"), 0);
  EXPECT_EQ(device().CountStarts("win"), 0);
  EXPECT_EQ(device().CountStarts("right"), 0);
  audio().PlayOneShot(Clip("voices/name.wav"));
  // Passing a bool picks a different overload from the channel number 1 above. Writing 1 here
  // would ask for channel 1, which the switch silences, and there would be no source to hand back.
  Ref<AudioSource> drag = audio().PlaySound(Clip("sounds/wrong.wav"), true);
  EXPECT_EQ(device().CountStarts("name"), 1);
  ASSERT_TRUE(drag);
  EXPECT_TRUE(drag->isPlaying());
  EXPECT_EQ(drag->object().name, "oneAudio");
}

// A request made while music is off still moves currentIndex to 1. Turning music on then starts
// track b inside the call, as no frame is stepped before the count is read.
TEST_F(Services, MusicOffRecordsTheTrackAndTurningItOnStartsIt) {
  settings().SetBGMusic(false);
  audio().PlayBGMusic(1);
  EXPECT_EQ(audio().currentIndex, 1);
  EXPECT_EQ(device().CountStarts("b"), 0);
  settings().SetBGMusic(true);
  EXPECT_EQ(device().CountStarts("b"), 1);
  EXPECT_TRUE(audio().bgIsPlaying);
}

TEST_F(Services, AskingForThePlayingTrackDoesNotRestartIt) {
  audio().PlayBGMusic(0);
  world().Advance(1);
  audio().PlayBGMusic(0);
  EXPECT_EQ(device().CountStarts("a"), 1);
  audio().PlayBGMusic(1);  // a new track switches at once
  EXPECT_EQ(device().CountStarts("b"), 1);
  settings().SetBGMusic(false);
  settings().SetBGMusic(true);  // off and on: the current track from its start
  EXPECT_EQ(device().CountStarts("b"), 2);
}

// The scene lists four effects and two tracks, so effects 7 and -1 and tracks 9 and -3 fall
// outside them. Comparing the length of the whole timeline also catches a stop caused by a bad
// request, which counting starts would miss.
TEST_F(Services, BadEffectValuesIndexesAndChannelsPlayNothing) {
  size_t before = device().Timeline().size();
  audio().PlaySound(static_cast<SoundType>(7));
  audio().PlaySound(static_cast<SoundType>(-1));
  audio().PlaySound(Clip("sounds/win.wav"), 2);
  audio().PlaySound(AudioClip{}, 0);
  audio().PlayBGMusic(9);
  audio().PlayBGMusic(-3);
  audio().PlayOneShot(AudioClip{});
  EXPECT_EQ(device().Timeline().size(), before);
}

// The voice lasts 1.5 s: its object is still there after 1.4 s and gone after 1.6 s. At volume 0
// the object count must not change at all, so no object is made even for a moment.
TEST_F(Services, OneShotObjectsGoAfterTheirClipAndVolumeZeroMakesNone) {
  size_t objects = world().ObjectCount();
  audio().PlayOneShot(Clip("voices/name.wav"), {}, 0);
  EXPECT_EQ(world().ObjectCount(), objects);
  audio().PlayOneShot(Clip("voices/name.wav"));
  EXPECT_TRUE(world().Find("oneShotAudio"));
  world().Advance(1.4);
  EXPECT_TRUE(world().Find("oneShotAudio"));
  world().Advance(0.2);
  EXPECT_FALSE(world().Find("oneShotAudio"));
}

// name.wav lasts 1.5 s: cut 1 s in by a pause, it is said whole again,
// and a sequence saying it waits for that end.
TEST_F(Services, AVoiceCutByAPauseIsSaidWholeAgainBeforeItGoes) {
  bool said = false;
  // The lambda captures nothing on purpose: a coroutine's captures live in the lambda object,
  // while its parameters are kept in the coroutine frame. The flag is still a reference, so the
  // variable behind it must live until the sequence ends.
  auto saying = [](AudioClip clip, bool& done) -> Sequence {
    co_await Sounds::Say(clip);
    done = true;
  };
  // On an object of the scene, so the sequence follows scene time.
  Object& speaker = world().CreateObject("speaker");
  world().Sequences().Start(saying(Clip("voices/name.wav"), said), speaker);
  world().Advance(1);
  world().SetSceneTimeScale(0);
  // The pause is longer than the whole clip, so an object whose lifetime ran on regardless of
  // scene time would be gone by now.
  world().Advance(2);
  EXPECT_TRUE(world().Find("oneShotAudio"));
  world().SetSceneTimeScale(1);
  EXPECT_EQ(device().CountStarts("name"), 2);
  // Had the voice gone on from where it was cut, 0.5 s would have been left and it would be over
  // here. Still playing after 1.4 s means that it began again from the start.
  world().Advance(1.4);
  EXPECT_TRUE(device().IsClipPlaying("name"));
  EXPECT_FALSE(said);
  world().Advance(0.2);
  EXPECT_FALSE(world().Find("oneShotAudio"));
  EXPECT_TRUE(said);
}

// One frame separates the clicks and the clip lasts 0.2 s, so the first is still sounding when the
// second arrives. It must be stopped exactly once, not left to overlap.
TEST_F(Services, ASecondClickRestartsTheFirstOnChannelZero) {
  audio().PlaySound(SoundType::Click);
  world().Step();
  audio().PlaySound(SoundType::Click);
  EXPECT_EQ(device().CountStarts("click"), 2);
  int stops = 0;
  for (auto& e : device().Timeline())
    if (e.kind == AudioEvent::Kind::Stop && Audio::ClipMatches(e.clipPath, "click")) ++stops;
  EXPECT_EQ(stops, 1);
}

TEST_F(Services, FadeWithDelayOneSwapsPanelsWhileCovered) {
  Object& a = world().CreateObject("PanelA");
  Object& b = world().CreateObject("PanelB");
  b.SetActive(false);
  Image& img = *FadingScreen::instance->fadingScreen;
  // The -1 values mean that a callback has not run, so a callback that is never called fails the
  // checks below instead of passing by chance.
  float alphaAtSwap = -1;
  double swapAt = -1, clearAt = -1, start = world().time();
  // With a delay of 1 the first callback is due at 0.5 s, with the screen at full alpha, and the
  // second at 2.0 s. Both capture locals by reference, so they have to run before the test body
  // ends; advancing 2.1 s covers that.
  FadingScreen::instance->LoadFadingScreen(
      [&] {
        alphaAtSwap = img.color.a;
        swapAt = world().time() - start;
        a.SetActive(false);
        b.SetActive(true);
      },
      [&] { clearAt = world().time() - start; }, 1);
  world().Advance(2.1);
  EXPECT_NEAR(swapAt, 0.5, 0.02);
  EXPECT_FLOAT_EQ(alphaAtSwap, 1);
  EXPECT_NEAR(clearAt, 2.0, 0.02);
  // The image's own object is switched off at the end while the layer root above it stays active.
  EXPECT_FALSE(img.object().activeSelf());
  EXPECT_TRUE(FadingScreen::instance->fadingLayerRoot->activeSelf());
  EXPECT_FLOAT_EQ(img.color.r, 1);  // the scene's colour is kept
  EXPECT_TRUE(b.activeSelf());
}

// The start-up scene's services and its first music request, in any order:
// the saved switches hold before anything plays.
struct ServiceOrder {
  const char* name;
  std::vector<const char*> parts;  // in scene order
};

const char* kSettingsPart = R"({"name": "GameController", "components": [{"type": "GameController"}]})";
// The paths point at this part's own children, so the text can stand anywhere in the scene's
// object list. The same holds for the intro part.
const char* kAudioPart = R"({"name": "AudioController", "components": [{"type": "AudioController",
    "bgMusics": ["music/a.wav"], "sfxMusics": ["sounds/click.wav"],
    "bgAudioSource": "/AudioController/Music", "sfxSource_1": "/AudioController/Sfx1"}],
  "children": [{"name": "Music", "components": [{"type": "AudioSource"}]},
               {"name": "Sfx1", "components": [{"type": "AudioSource"}]}]})";
const char* kIntroPart = R"({"name": "Intro", "components": [{"type": "IntroScene", "mascot": "/Intro/Mascot",
                                                             "playButton": "/Intro/Play"}],
  "children": [{"name": "Mascot", "components": [{"type": "SkeletalAnimation"}]},
               {"name": "Play", "components": [{"type": "Button"}]}]})";

class ServiceOrderTable : public test::GameTest, public ::testing::WithParamInterface<ServiceOrder> {};

TEST_P(ServiceOrderTable, StoredSwitchesHoldWhicheverServiceStartsFirst) {
  ASSERT_TRUE(test::WriteWav(assetDir() + "/music/a.wav", 20));
  ASSERT_TRUE(test::WriteWav(assetDir() + "/sounds/click.wav", 0.2));
  // Both switches are stored as off before the boot. A service that played first and read the
  // settings later would leave a start on the timeline.
  SavedData stored;
  stored.isBGMusicOn = false;
  stored.isMusicSFXOn = false;
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/SavedData.dat", EncodeSavedData(stored)));
  std::string scene = R"({"objects": [)";
  // A comma goes before each part but the first, which keeps the object list valid JSON for any
  // number of parts.
  for (size_t i = 0; i < GetParam().parts.size(); ++i) scene += (i ? ", " : "") + std::string(GetParam().parts[i]);
  AddScene("Start", scene + "]}");
  Boot("Start");
  world().Advance(0.5);
  AudioController& audio = *AudioController::instance;
  EXPECT_FALSE(audio.isBgOn);
  EXPECT_FALSE(audio.isSFXOn);
  EXPECT_EQ(audio.currentIndex, 0);  // the intro's request is recorded...
  EXPECT_EQ(world().System<Audio>().CountStarts("a"), 0);  // ...and nothing plays
  audio.PlaySound(SoundType::Click);
  EXPECT_EQ(world().System<Audio>().CountStarts("click"), 0);
  EXPECT_FALSE(log.Contains("without saved settings"));
  // Music turned on now must start the recorded track, which shows that the two services found
  // each other whatever their order.
  GameController::Instance->SetBGMusic(true);
  EXPECT_EQ(world().System<Audio>().CountStarts("a"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ServiceOrderTable,
    ::testing::Values(ServiceOrder{"SettingsAudioIntro", {kSettingsPart, kAudioPart, kIntroPart}},
                      ServiceOrder{"AudioSettingsIntro", {kAudioPart, kSettingsPart, kIntroPart}},
                      ServiceOrder{"IntroAudioSettings", {kIntroPart, kAudioPart, kSettingsPart}},
                      ServiceOrder{"IntroSettingsAudio", {kIntroPart, kSettingsPart, kAudioPart}}),
    [](const auto& p) { return std::string(p.param.name); });

// Fixture for a counter whose text sits on the same object, so the number shown can be read back
// by path.
class Coins : public test::GameTest {
 protected:
  // Hides the base Boot and calls it by its qualified name. The stored total is set after the boot
  // but before the first step, because the counter reads it when it starts; set any later, it
  // would miss that start.
  void Boot(int stored, bool dakheli, int howMuch) {
    AddScene("S", std::string(R"({"objects": [{"name": "Counter", "components": [
        {"type": "Text"}, {"type": "coinController", "mycoin": "/Counter", "dakheli": )") +
                      (dakheli ? "true" : "false") + R"(, "howMuch": )" + std::to_string(howMuch) + "}]}]}");
    test::GameTest::Boot("S");
    world().System<Prefs>().SetInt("coins", stored);
    world().Step();
  }
  std::string Shown() { return world().FindPath("/Counter")->GetComponent<Text>()->text; }
};

// From 40 a credit of 5 shows 41 at once, then 42, 43, 44 and 45 at 0.2, 0.4, 0.6 and 0.8 s. The
// stored total is 45 straight away, so the display lags behind the store and not the other way
// round.
TEST_F(Coins, CreditingFiveFromFortyStepsEveryFifthOfASecond) {
  Boot(40, false, 0);
  world().Advance(1);
  EXPECT_EQ(Shown(), "40");
  const double credited = world().time();
  coinController::Instance->getCoin(5);
  EXPECT_EQ(world().System<Prefs>().GetInt("coins"), 45);
  EXPECT_TRUE(coinController::Instance->gettedCoinFromGame);
  std::vector<std::pair<std::string, double>> seen{{Shown(), 0}};  // the first step comes at once
  // The last step is due at 0.8 s, so the remaining 0.7 s would reveal a count that runs past 45.
  for (int i = 0; i < 90; ++i) {  // 1.5 s
    world().Step();
    if (seen.back().first != Shown()) seen.push_back({Shown(), world().time() - credited});
  }
  ASSERT_EQ(seen.size(), 5u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, std::to_string(41 + i));
    // One step every 0.2 s, to the frame (a wait ends at the first frame that reaches it).
    EXPECT_NEAR(seen[i].second, 0.2 * static_cast<double>(i), 1.0 / 60 + 1e-6) << seen[i].first;
  }
}

// Credits and stored totals stay within 0..kMaxCoins: no wrap, no negative.
struct CoinBound {
  const char* name;
  int stored;
  int credit;
  int expected;
};

class CoinBounds : public Coins, public ::testing::WithParamInterface<CoinBound> {};

TEST_P(CoinBounds, TheTotalIsClampedWithoutWrapping) {
  const CoinBound& c = GetParam();
  Boot(0, false, 0);
  // Written straight to the preferences after the counter has started, so getCoin meets the raw
  // value, out of range or not.
  world().System<Prefs>().SetInt("coins", c.stored);
  coinController::Instance->getCoin(c.credit);
  EXPECT_EQ(world().System<Prefs>().GetInt("coins"), c.expected);
  EXPECT_EQ(coinController::Instance->score, c.expected);
  EXPECT_EQ(coinController::StoredCoins(world()), c.expected);
}

constexpr int kMax = coinController::kMaxCoins;
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The stored total is brought into range before the credit is added: -50 with a credit of 5 gives
// 0 + 5 = 5, not -45 clamped to 0. The sum is clamped as well: 10 - 20 gives 0. The int extremes
// would overflow if they were added as plain ints.
INSTANTIATE_TEST_SUITE_P(
    Totals, CoinBounds,
    ::testing::Values(CoinBound{"UpToTheTop", kMax - 1, 1, kMax}, CoinBound{"AtTheTop", kMax, 1, kMax},
                      CoinBound{"AHugeCredit", kMax, kIntMax, kMax}, CoinBound{"AHugeStoredTotal", kIntMax, 10, kMax},
                      CoinBound{"ANegativeCredit", 10, -20, 0}, CoinBound{"ANegativeStoredTotal", -50, 5, 5},
                      CoinBound{"TheLowestStoredTotal", kIntMin, -1, 0}, CoinBound{"AnOrdinaryCredit", 40, 5, 45}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Coins, ADamagedStoredTotalShowsWithinRange) {
  Boot(-7, false, 0);
  world().Advance(0.5);
  EXPECT_EQ(Shown(), "0");
  EXPECT_EQ(coinController::Instance->score, 0);
  // The value is widened before 5 is added, so the sum is a true number above the int range and
  // not an overflow. It must be clamped before it is narrowed for storing.
  coinController::StoreCoins(world(), int64_t{kIntMax} + 5);
  EXPECT_EQ(world().System<Prefs>().GetInt("coins"), kMax);
}

TEST_F(Coins, ZeroCoinsShowZeroAndStartNoCountUp) {
  Boot(0, false, 0);
  world().Advance(0.5);
  EXPECT_EQ(Shown(), "0");
  EXPECT_EQ(world().Sequences().RunningCount(), 0u);
}

TEST_F(Coins, AnInGameCounterCreditsItsAmountAtStart) {
  // Each boot sets the stored total to 10 again, so the second result is 10 + 7 = 17 and does not
  // depend on the first run.
  Boot(10, true, 0);  // howMuch 0: only recounts
  EXPECT_EQ(world().System<Prefs>().GetInt("coins"), 10);
  Boot(10, true, 7);
  EXPECT_EQ(world().System<Prefs>().GetInt("coins"), 17);
}

}  // namespace
}  // namespace kudak

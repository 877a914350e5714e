/*
 * Checks the hub's rules in two ways: pure functions against tables of values, and components
 * running inside small JSON scenes. HubTest boots an empty scene first, so a test can set prefs,
 * the clock or the network state before Open loads the scene whose components read them. Time then
 * moves only by Step and Advance, and the outcome is read back from prefs, the active scene's
 * name, component fields, the log or the "expect" lines given to Run. introToMain::newtime is
 * static and outlives a scene, so the test that sets it also puts it back to 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "classic/entry_scenes.h"
#include "classic/hub_life.h"
#include "classic/hub_navigation.h"
#include "classic/progress_map.h"
#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/object.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/physics/hit_area.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/scrollbar.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/test_packs.h"
#include "support/wav.h"

namespace kudak {
namespace {

// --- pure rules, as tables

struct HourCase {
  int hour;
  const char* greeting;
  const char* timeOfDay;
};

class GreetingByHour : public ::testing::TestWithParam<HourCase> {};

// Greeting and time of day are two separate rules over the same hour, so each row checks both.
TEST_P(GreetingByHour, FollowsTheClock) {
  EXPECT_EQ(sytemTime::GreetingFor(GetParam().hour).text, GetParam().greeting);
  EXPECT_EQ(sytemTime::TimeOfDayFor(GetParam().hour), GetParam().timeOfDay);
}

// Rows stand on both sides of each change. The greeting changes at 7, 12 and 22, the time of day
// at 8 and 20, so the two do not move together: hour 7 already greets with "Good Morning" before
// it is "day", and 20 and 21 still greet with "Good Afternoon" though it is "night".
INSTANTIATE_TEST_SUITE_P(Hours, GreetingByHour,
                         ::testing::Values(HourCase{0, "", ""}, HourCase{1, "Go To Bed", ""},
                                           HourCase{6, "Go To Bed", ""}, HourCase{7, "Good Morning", ""},
                                           HourCase{8, "Good Morning", "day"}, HourCase{11, "Good Morning", "day"},
                                           HourCase{12, "Good Afternoon", "day"}, HourCase{19, "Good Afternoon", "day"},
                                           HourCase{20, "Good Afternoon", "night"},
                                           HourCase{21, "Good Afternoon", "night"},
                                           HourCase{22, "Good Night", "night"}, HourCase{23, "Good Night", "night"}),
                         [](const ::testing::TestParamInfo<HourCase>& c) {
                           // GoogleTest wants each name in a suite unique and made of letters,
                           // digits or underscores, so an hour listed twice would be refused.
                           return "h" + std::to_string(c.param.hour);
                         });

struct TextCase {
  const char* name;
  const char* text;
  float value;
};

class ClipTime : public ::testing::TestWithParam<TextCase> {};

// The text must be a number as a whole; only blanks and line ends around it are forgiven. Whatever
// else arrives reads as 0, which the video scene takes as having no clip to wait for.
TEST_P(ClipTime, ReadsOnlyAPlainNumber) {
  EXPECT_FLOAT_EQ(introToMain::ParseClipTime(GetParam().text), GetParam().value);
}

// "12s" gives 0 and not 12, so a parser that stops at the first bad character is not enough. "nan"
// and "1e9" are numbers to the standard float parsers, so the value itself has to be checked after
// parsing, as for "-3".
INSTANTIATE_TEST_SUITE_P(Bodies, ClipTime,
                         ::testing::Values(TextCase{"decimal", "12.5", 12.5f}, TextCase{"padded", " 7\r\n", 7},
                                           TextCase{"empty", "", 0}, TextCase{"words", "soon", 0},
                                           TextCase{"trailing_text", "12s", 0}, TextCase{"negative", "-3", 0},
                                           TextCase{"not_a_number", "nan", 0}, TextCase{"huge", "1e9", 0},
                                           TextCase{"html", "<html>502</html>", 0}),
                         [](const ::testing::TestParamInfo<TextCase>& c) { return test::CaseName(c.param.name); });

// The decision rests on the system's descriptive text alone. Android is accepted at 9 and refused
// at 5.1; these rows do not fix where between the two the limit lies.
TEST(VideoController, PlaysOnTheDesktopAndTheListedSystems) {
  EXPECT_TRUE(VideoController::PlaysVideoOn("Linux"));
  EXPECT_TRUE(VideoController::PlaysVideoOn("Windows 10  (10.0.0) 64bit"));
  EXPECT_TRUE(VideoController::PlaysVideoOn("Android OS 9 / API-28 (PPR1)"));
  EXPECT_FALSE(VideoController::PlaysVideoOn("Android OS 5.1 / API-22"));
  EXPECT_FALSE(VideoController::PlaysVideoOn("iOS 12"));
}

// The index is the button's number less two: "2" gives 0 and "8" gives 6. Text that is not wholly
// a number gives -1, which no pack can have, so "2a" must not pass as 2.
TEST(LevelLoaderp, PackButtonsNameTheirPackPlusTwo) {
  EXPECT_EQ(LevelLoaderp::PackIndexOf("2"), 0);
  EXPECT_EQ(LevelLoaderp::PackIndexOf("8"), 6);
  EXPECT_EQ(LevelLoaderp::PackIndexOf("x"), -1);
  EXPECT_EQ(LevelLoaderp::PackIndexOf(""), -1);
  EXPECT_EQ(LevelLoaderp::PackIndexOf("2a"), -1);
}

// Zero takes one digit; a loop that divides by ten until nothing is left would count none. The
// other rows stand on both sides of 10 and 100.
TEST(StarCounter, DigitsOfATotal) {
  EXPECT_EQ(StarCounter::DigitCount(0), 1);
  EXPECT_EQ(StarCounter::DigitCount(9), 1);
  EXPECT_EQ(StarCounter::DigitCount(10), 2);
  EXPECT_EQ(StarCounter::DigitCount(99), 2);
  EXPECT_EQ(StarCounter::DigitCount(100), 3);
}

// --- components in a scene

class HubTest : public test::GameTest {
 protected:
  // "main" is the scene the video leads to, so it has to exist for that load to succeed. Booting
  // "Empty" keeps the components under test from starting before a test has prepared their input.
  void SetUp() override {
    AddScene("Empty", R"({"objects": []})");
    AddScene("main", R"({"objects": []})");
    Boot("Empty");
  }
  Prefs& prefs() { return world().System<Prefs>(); }
  // Fixes the device's clock at half past the given hour. The hour is captured by value because
  // the clock function is called long after this one has returned.
  void SetHour(int hour) {
    world().System<Application>().clock = [hour] { return DeviceTime{2026, 3, 21, hour, 30, 0}; };
  }
  // The scene is not current as soon as LoadScene returns, hence the two steps before the check.
  // The check proves a load only if another scene was active before, so a second visit needs a new
  // name such as "Hub2". A failed ASSERT leaves only this helper, and the calling test goes on.
  void Open(const std::string& name, const std::string& json) {
    AddScene(name, json);
    world().System<SceneManager>().LoadScene(name);
    world().Step();
    world().Step();
    ASSERT_EQ(world().System<SceneManager>().activeSceneName(), name);
  }
};

// The lock points at its own button, so opening it shows directly on that button's collider and
// sprite.
constexpr const char* kLock = R"({"objects": [
  {"name": "Button", "components": [{"type": "BoxCollider2D", "size": [2, 2]}, {"type": "SpriteRenderer"},
    {"type": "Unlocker", "Lock": "/Button", "LockName": "lock3", "LockNumber": 3}]}]})";

// The key goes from absent to 2 to 3, and only 3, the lock's own number, enables the collider.
// Each write needs one step before the lock shows it.
TEST_F(HubTest, ALockOpensExactlyWhenItsKeyHoldsItsNumber) {
  Open("Lock", kLock);
  auto* area = world().Find("Button")->GetComponent<Collider2D>();
  EXPECT_FALSE(area->enabled());
  prefs().SetInt("lock3", 2);
  world().Step();
  EXPECT_FALSE(area->enabled());
  prefs().SetInt("lock3", 3);
  world().Step();
  EXPECT_TRUE(area->enabled());
  EXPECT_FLOAT_EQ(world().Find("Button")->GetComponent<SpriteRenderer>()->color.r, 1);
}

// The lock keeps what it read and reads its key again after any write:
// one through the store itself, a deletion and a clearing all count.
TEST_F(HubTest, ALockFollowsEveryWriteAndDeletionOfItsKey) {
  Open("Lock", kLock);
  auto* area = world().Find("Button")->GetComponent<Collider2D>();
  // The count is compared over a step in which the lock runs but nothing is written. If a read
  // counted as a change, a lock that reads again after changes would keep setting itself off.
  const uint64_t before = prefs().changes();
  world().Step();
  EXPECT_EQ(prefs().changes(), before) << "reading is no change";
  // This write goes to the store beneath Prefs, so the lock cannot rely on the setters of Prefs
  // alone to learn of changes.
  prefs().store().SetInt("lock3", 3);
  world().Step();
  EXPECT_TRUE(area->enabled());
  prefs().DeleteKey("lock3");
  world().Step();
  EXPECT_FALSE(area->enabled());
  prefs().SetInt("lock3", 3);
  world().Step();
  ASSERT_TRUE(area->enabled());
  prefs().DeleteAll();
  world().Step();
  EXPECT_FALSE(area->enabled());
  // Here the number changes and the key does not, with the store just cleared. The lock must
  // therefore heed its number on the next step too, and not wait for another write.
  world().Find("Button")->GetComponent<Unlocker>()->LockNumber = 1;  // the first level is always open
  world().Step();
  EXPECT_TRUE(area->enabled());
}

// The button with valueOfBtn 5 is the one tied to the scroll bar. Its animtime is short so that
// half a second is ample for the whole press to play out.
std::string ScrollScene() {
  return R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Scroll", "components": [{"type": "RectTransform", "size": [100, 10]}, {"type": "Scrollbar"}]}]},
    {"name": "Five", "components": [{"type": "LevelLoaderp", "valueOfBtn": 5, "sceneIndex": "Empty",
        "animtime": 0.1, "scroll": "/Canvas/Scroll"}]}]})";
}

struct ScrollCase {
  const char* name;
  float stored;
  float restored;
};

class HubScroll : public HubTest, public ::testing::WithParamInterface<ScrollCase> {};

// The position is stored before the scene opens, because the button puts it on the bar as the
// scene starts.
TEST_P(HubScroll, ButtonFiveRestoresTheStoredPosition) {
  prefs().SetFloat("scrollbar", GetParam().stored);
  Open("Hub", ScrollScene());
  EXPECT_FLOAT_EQ(world().FindComponent<Scrollbar>()->value, GetParam().restored);
}

// A value outside 0 to 1 is dropped for the start of the bar, not pulled to the nearest end: 7
// gives 0, not 1. The end itself, 1, is still a valid position.
INSTANTIATE_TEST_SUITE_P(Stored, HubScroll,
                         ::testing::Values(ScrollCase{"middle", 0.6f, 0.6f}, ScrollCase{"end", 1, 1},
                                           ScrollCase{"negative", -4, 0}, ScrollCase{"beyond", 7, 0}),
                         [](const ::testing::TestParamInfo<ScrollCase>& c) { return test::CaseName(c.param.name); });

// The bar is moved to 0.35 first so that there is a position that could be stored. Half a second
// outlasts the animtime of 0.1, so the key's absence afterwards is not just a matter of looking
// too early.
TEST_F(HubTest, LoadLevelLeavesTheScrollPositionAlone) {
  Open("Hub", ScrollScene());
  world().FindComponent<Scrollbar>()->value = 0.35f;
  world().FindComponent<LevelLoaderp>()->InvokeMethod("LoadLevel", MethodArg{MethodArg::Kind::String});
  // LoadLevel leaves the position alone; a touch stores it (below).
  world().Advance(0.5);
  EXPECT_FALSE(prefs().HasKey("scrollbar"));
}

// A pack button of the hub: the hub's pack manager finds the stored pack
// and reports its scene; the button opens it.
TEST_F(HubTest, APackButtonOpensTheSceneItsPackManagerReportsReady) {
  ASSERT_TRUE(Files::MakeDirectories(dataDir() + "/packs"));
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/packs/4_Colors", test::ScenePack("4_Colors", {"scenes/4_Colors.scene"})));
  prefs().SetInt("updated", 1);
  // The lists run in parallel by pack index. Button "3" means index 3 - 2 = 1, which picks
  // "4_Colors" and the file "packs/4_Colors" written above; button "2" means index 0,
  // "7_Alphabet", for which no file was written.
  Open("Hub", R"({"objects": [
    {"name": "asset bundle manager", "components": [{"type": "AssetBundleManager", "url": ["a", "b"],
        "SaveAddress": ["packs", "packs"], "sceneNames": ["7_Alphabet", "4_Colors"],
        "DlAddress": ["packs/7_Alphabet", "packs/4_Colors"]}]},
    {"name": "Colors", "components": [{"type": "LevelLoaderp", "isMain": true, "sceneIndex": "3", "animtime": 0.1}]},
    {"name": "Alphabet", "components": [{"type": "LevelLoaderp", "isMain": true, "sceneIndex": "2", "animtime": 0.1}]}]})");
  MethodArg three{MethodArg::Kind::String};
  three.s = "3";
  world().Find("Colors")->GetComponent<LevelLoaderp>()->InvokeMethod("LoadLevel", three);
  // The number of frames until the pack's scene opens is not fixed, so the test waits for any
  // change of scene, within a limit, and then checks which one came.
  ASSERT_TRUE(StepUntil([&] { return world().System<SceneManager>().activeSceneName() != "Hub"; }, 2));
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "4_Colors");
  // The test registers no scene called "4_Colors" itself, so finding this object shows that the
  // content came out of the pack.
  EXPECT_TRUE(world().FindPath("/From_4_Colors"));
  // The key carries the pack index, 1, and not the button's number, 3.
  EXPECT_EQ(prefs().GetInt("asset_1"), 1);
}

// The box and the four narration objects start inactive, so one that is later shown was switched
// on by the clock component.
constexpr const char* kGreeter = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Box", "active": false, "components": [{"type": "RectTransform", "size": [10, 10]}]},
    {"name": "Text", "components": [{"type": "RectTransform", "size": [10, 10]}, {"type": "Text"}]},
    {"name": "Morning", "active": false}, {"name": "Afternoon", "active": false},
    {"name": "Night", "active": false}, {"name": "Bed", "active": false}]},
  {"name": "Clock", "components": [{"type": "sytemTime", "ismain": true, "timeofday": "/Canvas/Text",
      "box": "/Canvas/Box", "NaritionMorning": "/Canvas/Morning", "NaritionAfternon": "/Canvas/Afternoon",
      "NaritionNight": "/Canvas/Night", "gotobed": "/Canvas/Bed"}]}]})";

// At 9 the morning narration and the box are up after 2 seconds, and the box is gone by 5.5.
// Issayhello is then 1, and the second hub, given 4 seconds, longer than the first needed, stays
// silent because of it.
TEST_F(HubTest, TheHubGreetsOncePerStartOfTheClassicStartUp) {
  SetHour(9);
  Open("Hub", kGreeter);
  world().Advance(2);
  Run("expect shown @/Canvas/Morning");
  Run("expect shown @/Canvas/Box");
  Run("expect field @Text.text \"Good Morning\"");
  world().Advance(3.5);
  Run("expect hidden @/Canvas/Box");
  EXPECT_EQ(prefs().GetInt("Issayhello"), 1);
  EXPECT_EQ(prefs().GetString("timeofday"), "day");
  Open("Hub2", kGreeter);
  world().Advance(4);
  Run("expect hidden @/Canvas/Morning");
  Run("expect hidden @/Canvas/Box");
}

// The app's first scene: the intro with its mascot and play button.
constexpr const char* kIntro = R"({"objects": [
  {"name": "Intro", "components": [{"type": "IntroScene", "mascot": "/Canvas/Mascot", "playButton": "/Canvas/Play"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Mascot", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "Play", "components": [{"type": "RectTransform", "size": [300, 300]}, {"type": "Image"},
                                    {"type": "Button"}]}]}]})";

// The menu leads into the hub without the classic start-up; the greeting
// still comes once in every run of the app, not once for good.
TEST_F(HubTest, EveryStartOfTheAppGreetsOnceAgain) {
  // This boots the app a second time, over the empty scene of SetUp, so that each run begins in
  // the intro as the real app does.
  AddScene("Intro", kIntro);
  Boot("Intro");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // The first run ends with Issayhello at 1. The box can show in the second run only if that
    // mark does not carry over into a new start of the app.
    if (run > 0) Run("restart");
    SetHour(9);
    world().Step();
    Open("Hub", kGreeter);
    world().Advance(2);
    Run("expect shown @/Canvas/Box");
    world().Advance(3.5);
    EXPECT_EQ(prefs().GetInt("Issayhello"), 1);
    Open("Hub2", kGreeter);
    world().Advance(4);
    Run("expect hidden @/Canvas/Morning");
    Run("expect hidden @/Canvas/Box");
  }
}

// Hour 0 has no greeting. The stored "night" must survive instead of being overwritten, and
// Issayhello stays 0, so the one greeting of this start is not used up.
TEST_F(HubTest, AtMidnightNobodyIsGreetedAndTheTimeOfDayStays) {
  prefs().SetString("timeofday", "night");
  SetHour(0);
  Open("Hub", kGreeter);
  world().Advance(5);
  Run("expect hidden @/Canvas/Box");
  EXPECT_EQ(prefs().GetString("timeofday"), "night");
  EXPECT_EQ(prefs().GetInt("Issayhello"), 0);
}

constexpr const char* kStartup = R"({"objects": [
  {"name": "Play", "active": false},
  {"name": "Startup", "components": [{"type": "introToMain", "levelloader": "/Play"}]}]})";

// The mark is set beforehand to show that the start-up clears it, which is what lets the next hub
// greet. The checks at 9.3 and 9.7 seconds bracket the 9.5, with room for the steps that Open has
// already taken.
TEST_F(HubTest, OfflineTheStartUpOffersTheWayOnAfterNineAndAHalfSeconds) {
  prefs().SetInt("Issayhello", 1);
  world().System<Application>().internetReachable = false;
  Open("Start", kStartup);
  EXPECT_EQ(prefs().GetInt("Issayhello"), 0);
  world().Advance(9.3);
  Run("expect hidden @/Play");
  world().Advance(0.4);
  Run("expect shown @/Play");
}

struct VideoCase {
  const char* name;
  bool online;
  float clipTime;
  // 0 means there is no moment at which the video scene must still be open, and that check is
  // skipped.
  double stillThere;  // seconds after start, still in the video scene
  double gone;        // ... and in the hub by then
};

class VideoEnd : public HubTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoEnd, TheHubOpensAfterTheClipOrTheShortestTiming) {
  world().System<Application>().internetReachable = GetParam().online;
  introToMain::newtime = GetParam().clipTime;
  AddScene("Video", R"({"objects": [{"name": "Bubbles", "active": false},
      {"name": "Intro", "components": [{"type": "VideoController", "hobabb": "/Bubbles"}]}]})");
  // Open is not used here: it asserts that the loaded scene is active after two steps, and a case
  // without a clip time may already be on its way out by then.
  world().System<SceneManager>().LoadScene("Video");
  world().Step();
  if (GetParam().stillThere > 0) {
    world().Advance(GetParam().stillThere);
    EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "Video");
  }
  // Both times count from the start, so only their difference is left to run: 5.8 and then 0.4
  // seconds make 6.2.
  world().Advance(GetParam().gone - GetParam().stillThere);
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "main");
  // The next test in this process would otherwise inherit the clip time.
  introToMain::newtime = 0;
}

// Without a clip time the hub must be there within 0.2 seconds. With 6 seconds online the change
// falls between 5.8 and 6.2; offline the test allows it from 5.6 on.
INSTANTIATE_TEST_SUITE_P(Clips, VideoEnd,
                         ::testing::Values(VideoCase{"no_clip_time", true, 0, 0, 0.2},
                                           VideoCase{"clip_time_online", true, 6, 5.8, 6.2},
                                           VideoCase{"clip_time_offline", false, 6, 5.6, 6.2}),
                         [](const ::testing::TestParamInfo<VideoCase>& c) { return test::CaseName(c.param.name); });

// The islands map with three islands, 1 and 3 done, its content at (1, 2).
constexpr const char* kMap = R"({"objects": [
  {"name": "Content", "position": [1, 2, 0], "children": [
    {"name": "Island1", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "Island2", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "Island3", "components": [{"type": "SkeletalAnimation"}]}]},
  {"name": "GetStar", "components": [{"type": "AudioSource", "clip": "sounds/s.wav"}]},
  {"name": "Map", "components": [{"type": "StarControler",
      "islands": ["/Content/Island1", "/Content/Island2", "/Content/Island3"],
      "m_string": ["i1", "i2", "i3"], "pos": [[-1, 0, 0], [-2, 0, 0], [-3, 0, 0]],
      "content": "/Content", "getStar": "/GetStar"}]}]})";

struct WitchCase {
  const char* name;
  const char* witch;  // "" when never written
  bool celebrates;    // island 2, the only one not done yet
  bool logged;
};

class IslandsMap : public HubTest, public ::testing::WithParamInterface<WitchCase> {};

// Islands whose key is set always show "idle2". "witch" names the island just won, counted from 1,
// and it is celebrated only if the map has an island of that number.
TEST_P(IslandsMap, MarksTheDoneIslandsAndCelebratesOnlyAnIslandOfItsOwn) {
  const WitchCase& c = GetParam();
  ASSERT_TRUE(test::WriteWav(assetDir() + "/sounds/s.wav", 0.3));
  prefs().SetInt("i1", 1);
  prefs().SetInt("i3", 1);
  // An absent key and a stored 0 are separate cases; both must end quietly, without a celebration
  // or a log line.
  if (*c.witch) prefs().SetInt("witch", std::stoi(c.witch));
  Open("11", kMap);
  world().Advance(0.1);
  auto anim = [&](const char* island) {
    return world().FindPath(std::string("/Content/") + island)->GetComponent<SkeletalAnimation>()->CurrentAnimationName(0);
  };
  EXPECT_EQ(anim("Island1"), "idle2");
  EXPECT_EQ(anim("Island3"), "idle2");
  EXPECT_EQ(anim("Island2"), c.celebrates ? "play" : "");
  // Celebrating also writes the island's own key, so on a later visit it counts as done like
  // islands 1 and 3.
  EXPECT_EQ(prefs().HasKey("i2"), c.celebrates);
  EXPECT_EQ(world().System<Audio>().CountStarts("sounds/s.wav"), c.celebrates ? 1 : 0);
  const Vec3 content = world().FindPath("/Content")->localPosition();
  // "pos" counts from 0, so island 2 takes the second entry, and the content moves from (1, 2) to
  // (-2, 0). Without a celebration it stays where the scene put it.
  EXPECT_FLOAT_EQ(content.x, c.celebrates ? -2 : 1);
  EXPECT_FLOAT_EQ(content.y, c.celebrates ? 0 : 2);
  EXPECT_EQ(log.Contains("no island to celebrate"), c.logged);
  // "witch" stays for the next visit, whatever it holds.
  EXPECT_EQ(prefs().HasKey("witch"), *c.witch != 0);
  if (*c.witch) {
    EXPECT_EQ(prefs().GetInt("witch"), std::stoi(c.witch));
  }
}

// The map has three islands, so -1 and 25 name none and are logged, while 0 stands for no island
// and is not.
INSTANTIATE_TEST_SUITE_P(Witch, IslandsMap,
                         ::testing::Values(WitchCase{"island_2", "2", true, false},
                                           WitchCase{"never_written", "", false, false},
                                           WitchCase{"none", "0", false, false},
                                           WitchCase{"below_the_first", "-1", false, true},
                                           WitchCase{"beyond_the_last", "25", false, true}),
                         [](const ::testing::TestParamInfo<WitchCase>& c) { return test::CaseName(c.param.name); });

// Only 3 and 2 count here, giving 5. Values out of range are dropped, not limited: holding 500 to
// three stars would make the total 8. The key "c56" shows that the sum reaches at least that far.
TEST_F(HubTest, NonsenseStarsCountAsNone) {
  prefs().SetInt("c1", 3);
  prefs().SetInt("c2", -7);
  prefs().SetInt("c3", 500);
  prefs().SetInt("c56", 2);
  EXPECT_EQ(StarCounter::TotalStars(world()), 5);
}

}  // namespace
}  // namespace kudak

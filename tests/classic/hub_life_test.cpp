// The hub's living parts: the pointing hand of each hint until it was
// followed, the buttons that drop in on their timings, the characters that
// answer a touch by day and by night, and the endless background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/hub_life.h"
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/io/prefs.h"
#include "platform/physics/hit_area.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_manager.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/wav.h"

namespace kudak {
namespace {

// A camera at the origin (100 pixels a unit, 19.2 x 10.8 units in view)
// and the touch relay, then `objects`.
std::string Frame(const std::string& objects) {
  return R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},)" +
         objects + R"(]})";
}

class HubLifeTest : public test::GameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::WriteWav(assetDir() + "/sounds/s.wav", 0.3));
    AddScene("Empty", R"({"objects": []})");
    Boot("Empty");
  }
  Prefs& prefs() { return world().System<Prefs>(); }
  void Open(const std::string& objects) {
    AddScene("Hub", Frame(objects));
    world().System<SceneManager>().LoadScene("Hub");
    world().Step();  // the switch
    world().Step();  // the scene's start
    ASSERT_EQ(world().System<SceneManager>().activeSceneName(), "Hub");
    start_ = world().time();
  }
  // Advances to `t` seconds after the scene started.
  void At(double t) { world().Advance(t - (world().time() - start_)); }
  Object& Find(const std::string& path) {
    Object* o = world().FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  bool Shown(const std::string& path) { return Find(path).activeSelf(); }
  bool Touchable(const std::string& path) { return Find(path).GetComponent<Collider2D>()->enabled(); }
  std::string Anim(const std::string& path) { return Find(path).GetComponent<SkeletalAnimation>()->CurrentAnimationName(0); }
  // Whether a sound source on `object` started since ForgetSounds.
  bool Played(const std::string& object) {
    const auto& timeline = world().System<Audio>().Timeline();
    bool played = false;
    for (size_t i = heard_; i < timeline.size(); ++i)
      if (timeline[i].kind == AudioEvent::Kind::Start && timeline[i].objectName == object) played = true;
    return played;
  }
  void ForgetSounds() { heard_ = world().System<Audio>().Timeline().size(); }

 private:
  double start_ = 0;
  size_t heard_ = 0;
};

// --- GuideControl: the pointing hand ---------------------------------------

struct HintCase {
  const char* name;
  const char* kind;       // the hint's field set true: isMain, Level1 .. Level4, isdakheli
  const char* storedKey;  // a key the child's earlier play left, "" for none
  const char* storedValue;
  double shownAt;         // seconds after the start; < 0: never
  const char* doneKey;    // stored "done" when the hint is touched; "" for none
};

class Hint : public HubLifeTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(Hint, ShowsTheHandOnItsDelayUntilFollowed) {
  const HintCase& c = GetParam();
  if (*c.storedKey) prefs().SetString(c.storedKey, c.storedValue);
  Open(std::string(R"(
    {"name": "Hand", "active": false},
    {"name": "Target", "components": [{"type": "BoxCollider2D", "size": [2, 2]},
        {"type": "GuideControl", "hand": "/Hand", ")") +
       c.kind + R"(": true}]})");
  if (c.shownAt < 0) {
    At(6);
    EXPECT_FALSE(Shown("/Hand"));
  } else {
    At(c.shownAt - 0.05);
    EXPECT_FALSE(Shown("/Hand"));
    At(c.shownAt + 0.05);
    EXPECT_TRUE(Shown("/Hand"));
  }
  Run("tap @/Target");
  EXPECT_FALSE(Shown("/Hand"));
  for (const char* key : {"guidemain", "guidedakheli", "GuideDakheli_part1", "GuideDakheli_part2",
                          "GuideDakheli_part3", "GuideDakheli_part4"}) {
    if (std::string(key) == c.storedKey) continue;
    if (std::string(key) == c.doneKey) EXPECT_EQ(prefs().GetString(key), "done") << key;
    else EXPECT_FALSE(prefs().HasKey(key)) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hints, Hint,
    ::testing::Values(HintCase{"hub", "isMain", "", "", 1.5, "guidemain"},
                      HintCase{"hub_followed", "isMain", "guidemain", "done", -1, "guidemain"},
                      HintCase{"hub_after_the_inner_hint", "isMain", "guidedakheli", "done", -1, "guidemain"},
                      HintCase{"level_1", "Level1", "", "", 3, "GuideDakheli_part1"},
                      HintCase{"level_2", "Level2", "", "", 2, "GuideDakheli_part2"},
                      HintCase{"level_3", "Level3", "", "", 2.5, "GuideDakheli_part3"},
                      HintCase{"level_4", "Level4", "", "", 2.5, "GuideDakheli_part4"},
                      HintCase{"inner_menu", "isdakheli", "", "", 0.7, "guidedakheli"},
                      // Only the key's presence counts, whatever it holds.
                      HintCase{"level_1_followed", "Level1", "GuideDakheli_part1", "yes", -1, "GuideDakheli_part1"},
                      // The hub's hint being followed leaves a level's own.
                      HintCase{"level_2_after_the_hub_hint", "Level2", "guidemain", "done", 2, "GuideDakheli_part2"},
                      // The last level's hint followed turns every hint off,
                      // and a touch then stores nothing.
                      HintCase{"hub_after_part_4", "isMain", "GuideDakheli_part4", "", -1, ""},
                      HintCase{"level_1_after_part_4", "Level1", "GuideDakheli_part4", "done", -1, ""},
                      HintCase{"inner_menu_after_part_4", "isdakheli", "GuideDakheli_part4", "", -1, ""}),
    [](const ::testing::TestParamInfo<HintCase>& c) { return test::CaseName(c.param.name); });

// --- buttonDropController: buttons that drop in -----------------------------

struct DropCase {
  const char* name;
  const char* mode;  // its mod1 / mod2 / mod3 field, and firstbutton
  bool first;
  double dropAt;  // "play" starts
  bool sound;     // the button's own sound with it
  double lockAt;  // the shadow's picture shows; < 0: the shadow is hidden at once
};

class Drop : public HubLifeTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, PlaysSettlesAndShowsItsShadowOnTime) {
  const DropCase& c = GetParam();
  Open(std::string(R"(
    {"name": "Button", "components": [{"type": "BoxCollider2D", "size": [2, 2]}, {"type": "SkeletalAnimation"},
        {"type": "AudioSource", "clip": "sounds/s.wav"},
        {"type": "buttonDropController", "Button": "/Button", "fadelock": "/Button/Shadow", ")") +
       c.mode + R"(": true, "firstbutton": )" + (c.first ? "true" : "false") + R"(}],
     "children": [{"name": "Shadow", "components": [{"type": "SpriteRenderer", "enabled": false}]}]})");
  auto lockPicture = [&] { return Find("/Button/Shadow").GetComponent<SpriteRenderer>()->enabled(); };
  // No touch until it has landed.
  EXPECT_FALSE(Touchable("/Button"));
  if (c.dropAt > 0) {
    At(c.dropAt - 0.05);
    EXPECT_NE(Anim("/Button"), "play");
    EXPECT_FALSE(Played("Button"));
  }
  At(c.dropAt + 0.05);
  EXPECT_EQ(Anim("/Button"), "play");
  EXPECT_EQ(Played("Button"), c.sound);
  if (c.lockAt < 0) {
    EXPECT_FALSE(Shown("/Button/Shadow"));
  } else {
    At(c.lockAt - 0.05);
    EXPECT_FALSE(lockPicture());
    At(c.lockAt + 0.05);
    EXPECT_TRUE(lockPicture());
  }
  At(c.dropAt + 1.75);
  EXPECT_EQ(Anim("/Button"), "play");
  EXPECT_FALSE(Touchable("/Button"));
  At(c.dropAt + 1.85);
  EXPECT_EQ(Anim("/Button"), "play2");
  EXPECT_TRUE(Find("/Button").GetComponent<SkeletalAnimation>()->GetCurrent(0).loop());
  EXPECT_TRUE(Touchable("/Button"));
}

INSTANTIATE_TEST_SUITE_P(Modes, Drop,
                         ::testing::Values(DropCase{"first", "mod1", true, 0, false, -1},
                                           DropCase{"mod1", "mod1", false, 0, false, 1.4},
                                           DropCase{"mod2", "mod2", false, 1, true, 2.4},
                                           DropCase{"mod3", "mod3", false, 2, true, 3.4}),
                         [](const ::testing::TestParamInfo<DropCase>& c) { return test::CaseName(c.param.name); });

// --- touchmain: characters that answer a touch ------------------------------

// A character at (3, -2) with its own sound, the night sound apart.
std::string Character(bool isMain, bool fade, double timerr, double timerNight) {
  return R"(
    {"name": "Owl", "components": [{"type": "AudioSource", "clip": "sounds/s.wav"}]},
    {"name": "Monkey", "position": [3, -2, 0],
     "components": [{"type": "BoxCollider2D", "size": [2, 2]}, {"type": "SkeletalAnimation"},
                    {"type": "SpriteRenderer", "size": [2, 2]}, {"type": "AudioSource", "clip": "sounds/s.wav"},
                    {"type": "touchmain", "touch": "/Monkey", "NightVoive": "/Owl", "isMain": )" +
         std::string(isMain ? "true" : "false") + R"(, "fade": )" + (fade ? "true" : "false") +
         R"(, "timerr": )" + std::to_string(timerr) + R"(, "timerNight": )" + std::to_string(timerNight) + "}]}";
}

struct CharacterCase {
  const char* name;
  bool isMain;
  const char* timeOfDay;
  const char* idle;
  const char* play;
  const char* voice;  // the object whose sound plays
};

class TouchedCharacter : public HubLifeTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(TouchedCharacter, PlaysByTheTimeOfDayAndRestsAfterItsTime) {
  const CharacterCase& c = GetParam();
  prefs().SetString("timeofday", c.timeOfDay);
  Open(Character(c.isMain, false, 2, 2));
  At(0.15);
  EXPECT_EQ(Anim("/Monkey"), c.idle);
  ForgetSounds();
  Run("tap @/Monkey");
  EXPECT_EQ(Anim("/Monkey"), c.play);
  EXPECT_TRUE(Played(c.voice));
  EXPECT_FALSE(Played(std::string(c.voice) == "Owl" ? "Monkey" : "Owl"));
  EXPECT_FALSE(Touchable("/Monkey"));
  world().Advance(1.9);
  EXPECT_EQ(Anim("/Monkey"), c.play);
  EXPECT_FALSE(Touchable("/Monkey"));
  world().Advance(0.2);
  EXPECT_EQ(Anim("/Monkey"), c.idle);
  EXPECT_TRUE(Touchable("/Monkey"));
  EXPECT_TRUE(Find("/Monkey").GetComponent<SpriteRenderer>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Characters, TouchedCharacter,
    ::testing::Values(CharacterCase{"hub_by_day", true, "day", "idle-day", "play-day", "Monkey"},
                      CharacterCase{"hub_by_night", true, "night", "idle-night", "play-night", "Owl"},
                      CharacterCase{"other_by_day", false, "day", "idle-m", "win", "Monkey"},
                      CharacterCase{"other_by_night", false, "night", "idle-m", "win", "Monkey"}),
    [](const ::testing::TestParamInfo<CharacterCase>& c) { return test::CaseName(c.param.name); });

TEST_F(HubLifeTest, AHubCharacterByNightRestsAfterTheNightTimeAndAgainAfterItsOwn) {
  prefs().SetString("timeofday", "night");
  Open(Character(true, false, 2, 1));
  At(0.15);
  Run("tap @/Monkey");
  world().Advance(1.05);
  EXPECT_EQ(Anim("/Monkey"), "idle-night");
  EXPECT_TRUE(Touchable("/Monkey"));
  // A second touch in between: the first touch's own time still brings
  // the character to rest, before the second's night time has passed.
  world().Advance(0.4);
  Run("tap @/Monkey");
  EXPECT_EQ(Anim("/Monkey"), "play-night");
  world().Advance(0.4);
  EXPECT_EQ(Anim("/Monkey"), "play-night");
  world().Advance(0.2);
  EXPECT_EQ(Anim("/Monkey"), "idle-night");
  EXPECT_TRUE(Touchable("/Monkey"));
}

TEST_F(HubLifeTest, AFadingCharacterGoesAfterItsTimeAndTakesNoMoreTouches) {
  Open(Character(false, true, 1.5, 1.5));
  At(0.15);
  Run("tap @/Monkey");
  EXPECT_EQ(Anim("/Monkey"), "win");
  world().Advance(1.4);
  EXPECT_TRUE(Find("/Monkey").GetComponent<SpriteRenderer>()->enabled());
  world().Advance(0.2);
  EXPECT_FALSE(Find("/Monkey").GetComponent<SpriteRenderer>()->enabled());
  EXPECT_FALSE(Find("/Monkey").GetComponent<SkeletalAnimation>()->enabled());
  EXPECT_FALSE(Touchable("/Monkey"));
}

// A time of day the clock never writes leaves a hub character as it was.
TEST_F(HubLifeTest, AHubCharacterKeepsItsAnimationWithoutATimeOfDay) {
  Open(Character(true, false, 1, 1));
  Find("/Monkey").GetComponent<SkeletalAnimation>()->SetAnimation(0, "wave", true);
  At(0.5);
  EXPECT_EQ(Anim("/Monkey"), "wave");
}

// --- backgroundLoop: the endless background ---------------------------------

class BackgroundTest : public HubLifeTest {
 protected:
  // A sky 12.05 units wide whose tiles overlap by 0.05: 12 units apart, and
  // three of them (ceil(2 x 9.6 / 12) + 1) cover twice the view. The loop
  // rides on the camera.
  void OpenSky(double scrollSpeed) {
    AddScene("Hub", R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera"}, {"type": "backgroundLoop", "levels": ["/Sky"], "choke": 0.05,
                      "scrollSpeed": )" + std::to_string(scrollSpeed) + R"(}]},
      {"name": "Sky", "position": [0, 0.4, 0],
       "components": [{"type": "SpriteRenderer", "size": [12.05, 11.05], "sortingOrder": 3}]}]})");
    world().System<SceneManager>().LoadScene("Hub");
    world().Step();
    world().Step();
    ASSERT_EQ(world().System<SceneManager>().activeSceneName(), "Hub");
  }
  Object& sky() { return Find("/Sky"); }
  float cameraX() { return Find("/Camera").position().x; }
  std::vector<std::string> TileNames() {
    std::vector<std::string> names;
    for (Object* t : sky().children()) names.push_back(t->name);
    return names;
  }
};

// Tiles are laid from the layer's place to the right; the view reaching
// past the first one at the left, the last one moves over there in the
// first frame already, 2 x (6.025 - 0.05) before it.
TEST_F(BackgroundTest, TilesCoverTheViewFromTheFirstFrame) {
  OpenSky(0);
  EXPECT_EQ(TileNames(), (std::vector<std::string>{"Sky2", "Sky0", "Sky1"}));
  const float xs[] = {-11.95f, 0, 12};
  for (size_t i = 0; i < 3; ++i) {
    const Object& tile = *sky().children()[i];
    EXPECT_NEAR(tile.position().x, xs[i], 1e-4) << tile.name;
    EXPECT_NEAR(tile.position().y, 0.4, 1e-4) << tile.name;
    const auto* picture = tile.GetComponent<SpriteRenderer>();
    ASSERT_NE(picture, nullptr) << tile.name;
    EXPECT_EQ(picture->sortingOrder, 3);
    EXPECT_TRUE(tile.children().empty()) << tile.name;
  }
  // The layer itself no longer draws: its tiles do.
  EXPECT_EQ(sky().GetComponent<SpriteRenderer>(), nullptr);
}

TEST_F(BackgroundTest, TheCameraDriftsAtASteadyPace) {
  OpenSky(0.5);
  const float before = cameraX();
  world().Step();
  const float step = cameraX() - before;
  // Each frame starts from rest: a part of the speed, the same every frame.
  EXPECT_GT(step, 0);
  EXPECT_LT(step, 0.5);
  for (int i = 0; i < 59; ++i) world().Step();
  EXPECT_NEAR(cameraX() - before, 60 * step, 1e-3);
}

struct WrapCase {
  const char* name;
  double scrollSpeed;
  float passAt;  // the camera's x beyond which a tile moves over
  const char* moved;
  float movedTo;  // 2 x (half the tile's width - the overlap) beyond the other end
  std::vector<std::string> order;
};

class BackgroundWrap : public BackgroundTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(BackgroundWrap, AFarTileMovesOverOnceTheViewPassesTheNearEnd) {
  const WrapCase& c = GetParam();
  OpenSky(c.scrollSpeed);
  const std::vector<std::string> before = TileNames();
  float lastX = cameraX();
  ASSERT_TRUE(StepUntil(
      [&] {
        if (TileNames() != before) return true;
        lastX = cameraX();
        return false;
      },
      20));
  // It moved in the frame whose camera passed the edge, not before.
  const float passed = cameraX();
  if (c.scrollSpeed > 0) {
    EXPECT_GT(passed, c.passAt);
    EXPECT_LE(lastX, c.passAt);
  } else {
    EXPECT_LT(passed, c.passAt);
    EXPECT_GE(lastX, c.passAt);
  }
  EXPECT_EQ(TileNames(), c.order);
  EXPECT_NEAR(world().FindPath("/Sky/" + std::string(c.moved))->position().x, c.movedTo, 1e-3);
}

// From Sky2 -11.95, Sky0 0, Sky1 12, half a tile 5.975 and the view 9.6
// either side of the camera.
INSTANTIATE_TEST_SUITE_P(
    Directions, BackgroundWrap,
    ::testing::Values(
        // 8.375 + 9.6 = 12 + 5.975; 12 + 11.95.
        WrapCase{"forward", 1, 8.375f, "Sky2", 23.95f, {"Sky0", "Sky1", "Sky2"}},
        // -8.325 - 9.6 = -11.95 - 5.975; -11.95 - 11.95.
        WrapCase{"backward", -1, -8.325f, "Sky1", -23.9f, {"Sky1", "Sky2", "Sky0"}}),
    [](const ::testing::TestParamInfo<WrapCase>& c) { return test::CaseName(c.param.name); });

}  // namespace
}  // namespace kudak

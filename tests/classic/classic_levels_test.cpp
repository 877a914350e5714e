#include <gtest/gtest.h>

#include <string>

#include "classic/levels/drag_main.h"
#include "classic/levels/drage_qollab.h"
#include "classic/levels/draging.h"
#include "classic/levels/game_controler_n.h"
#include "classic/levels/game_manager.h"
#include "classic/levels/rotate.h"
#include "classic/levels/savename.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/anim/state_animation.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/io/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/wav.h"

namespace kudak {
namespace {

// The frame every classic fixture shares: a camera at the origin (100
// pixels a unit) and the touch relay.
std::string Frame(const std::string& objects) {
  return R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},)" +
         objects + R"(]})";
}

std::string Sound(const std::string& name, const std::string& clip = "sounds/s.wav") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "AudioSource", "clip": ")" + clip + R"("}]})";
}

class ClassicTest : public test::GameTest {
 protected:
  void Load(const std::string& objects) {
    ASSERT_TRUE(test::WriteWav(assetDir() + "/sounds/s.wav", 0.3));
    ASSERT_TRUE(test::WriteWav(assetDir() + "/sounds/guide.wav", 1.5));
    AddScene("level", Frame(objects));
    AddScene("main", R"({"objects": [{"name": "Hub"}]})");
    Boot("level");
  }
  Object& Find(const std::string& path) {
    Object* o = world().FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  Input& input() { return world().System<Input>(); }
  Vec2 Screen(Vec2 w) { return Camera::Main(world())->WorldToScreenPoint(w); }
  void Press(Vec2 w) { input().PointerDown(0, Screen(w)), world().Step(); }
  void MoveTo(Vec2 w) { input().PointerMove(0, Screen(w)), world().Step(); }
  void ReleaseAt(Vec2 w) { input().PointerUp(0, Screen(w)), world().Step(); }
  void Steps(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) world().Step();
  }
  bool Played(const std::string& sourceObject) {
    for (const auto& e : world().System<Audio>().Timeline())
      if (e.kind == AudioEvent::Kind::Start && e.objectName == sourceObject) return true;
    return false;
  }
};

// --- DrageQollab: a drop caught by its slot or landing ----------------------

// The drop "sib" starts at (0, 3) on a kinematic body; its slot "sib" at
// (4, 0); the ground "zamin" at y -4; a shelf named by the case at (-4, 0);
// a stranger "x" at (0, 0).
struct DropCase {
  std::string name;
  std::string shelf;        // the shelf's object name
  Vec2 dragTo;              // where it is carried (in steps from (0, 3))
  bool release;             // let go there
  bool caught;              // held by its slot in the end
  float restsBelowY;        // still falling: far below the start; else it rests above this
  std::string landedOn;     // "" when it should not have landed
};

class DropTest : public ClassicTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, FallsUntilCaughtOrLanded) {
  const DropCase& c = GetParam();
  Load(Sound("Bubble") + "," + Sound("Snd") + "," + R"(
    {"name": "Pop", "active": false},
    {"name": "Lastbox"}, {"name": "Newbox", "active": false},
    {"name": "sib", "position": [0, 3], "components": [
      {"type": "BoxCollider2D", "size": [1, 1]},
      {"type": "Rigidbody2D", "bodyType": 1},
      {"type": "DrageQollab", "pop": "/Pop", "bubble": "/Bubble", "snd": "/Snd", "lastbox": "/Lastbox", "newbox": "/Newbox"}]},
    {"name": "sib", "position": [4, 0], "components": [{"type": "BoxCollider2D", "size": [1.2, 1.2]}]},
    {"name": "x", "position": [0, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
    {"name": ")" + c.shelf + R"(", "position": [-4, 0], "components": [{"type": "BoxCollider2D", "size": [2, 0.4]}]},
    {"name": "zamin", "position": [0, -4], "components": [{"type": "BoxCollider2D", "size": [20, 0.4]}]})");
  world().Step();
  Object& drop = *world().FindPath("/sib");
  auto& d = *drop.GetComponent<DrageQollab>();
  Press({0, 3});
  for (int i = 1; i <= 10; ++i) MoveTo(Vec2{0, 3} + (c.dragTo - Vec2{0, 3}) * (i / 10.0f));
  if (c.release) ReleaseAt(c.dragTo);
  Steps(4);
  EXPECT_EQ(d.caught, c.caught);
  EXPECT_EQ(log.Contains("gereftesh"), c.caught);
  EXPECT_EQ(Find("/Newbox").activeSelf(), c.caught);
  EXPECT_EQ(Find("/Lastbox").activeSelf(), !c.caught);
  EXPECT_FALSE(Find("/Pop").activeSelf()) << "the bubble effect goes when the drop stops";
  EXPECT_FALSE(d.falling);
  if (c.caught) {
    EXPECT_NEAR(drop.position().x, 4, 1e-3);
    EXPECT_NEAR(drop.position().y, 0, 1e-3);
  } else {
    EXPECT_GT(drop.position().y, c.restsBelowY);
    EXPECT_LT(drop.position().y, c.restsBelowY + 1.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropTest,
    ::testing::Values(
        DropCase{"CaughtWhileStillCarried", "1", {4, 0}, false, true, 0, ""},
        DropCase{"LetGoAboveItsSlotFallsIntoIt", "1", {4, 2.5f}, true, true, 0, ""},
        DropCase{"LandsOnTheGround", "1", {1.5f, 3}, true, false, -4.5f, "zamin"},
        DropCase{"LandsOnShelfTwo", "2", {-4, 2}, true, false, -0.6f, "2"},
        DropCase{"PassesAStrangerAndLandsOnTheGround", "y", {0, 1.5f}, true, false, -4.5f, "zamin"}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

TEST_F(ClassicTest, DropPickedUpAgainMidFallStopsFalling) {
  Load(R"({"name": "sib", "position": [0, 3], "components": [
      {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "Rigidbody2D", "bodyType": 1}, {"type": "DrageQollab"}]},
    {"name": "zamin", "position": [0, -4], "components": [{"type": "BoxCollider2D", "size": [20, 0.4]}]})");
  world().Step();
  Object& drop = *world().FindPath("/sib");
  Press({0, 3});
  ReleaseAt({0, 3});
  Steps(0.4);
  const Vec3 p = drop.position();
  ASSERT_LT(p.y, 3);
  Press({p.x, p.y});
  Steps(1);
  EXPECT_NEAR(drop.position().y, p.y, 0.05) << "held by the finger, it does not fall on";
  EXPECT_FALSE(drop.GetComponent<DrageQollab>()->falling);
}

// --- DragMain: a number onto its place -----------------------------------

std::string NumberScene(int numbers, int eyes) {
  std::string s = Sound("Yes") + "," + Sound("Lose") + "," + Sound("Wake") + "," +
                  R"({"name": "Kamrang"}, {"name": "Eye", "active": false},
    {"name": "Snore0", "active": false}, {"name": "Snore1", "active": false}, {"name": "Snore2", "active": false},
    {"name": "Snore3", "active": false},
    {"name": "M0", "active": false}, {"name": "M1", "active": false}, {"name": "M2", "active": false}, {"name": "M3", "active": false},
    {"name": "Story", "components": [{"type": "StateAnimation", "states": [{"name": "open"}, {"name": "big"}, {"name": "say"}, {"name": "snore"}, {"name": "eat"}]}]},
    {"name": "Narration", "active": false}, {"name": "Final", "active": false}, {"name": "Next", "active": false}, {"name": "Hidden"},
    {"name": "coins", "components": [{"type": "Text"}, {"type": "coinController", "enabled": false, "dakheli": true, "howMuch": 12, "mycoin": "/coins"}]},
    {"name": "Sleeper", "position": [0, -3], "components": [{"type": "BoxCollider2D", "size": [1, 1]},
       {"type": "TouchSpineGame", "gm": "/Game", "wakeUp": ["/Wake"]}]},)";
  std::string numberList, others;
  for (int i = 0; i < numbers; ++i) others += std::string(i ? ", " : "") + "\"/N" + std::to_string(i + 1) + "\"";
  for (int i = 0; i < numbers; ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string x = std::to_string(-6 + 3 * i);
    s += R"({"name": ")" + n + R"(", "position": [)" + x + R"(, 3], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
      {"name": "N)" + n + R"(", "position": [)" + x + R"(, -1], "children": [{"name": ")" + n + R"(", "components": [
         {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "Rigidbody2D", "bodyType": 1}, {"type": "AudioSource", "clip": "sounds/s.wav"}, {"type": "SkeletalAnimation"},
         {"type": "DragMain", "gm": "/Game", "yesss": "/Yes", "loseee": "/Lose", "kamrang": "/Kamrang",
          "OtherskeleUnit": [)" + others + R"(]}]}]},)";
    numberList += std::string(i ? ", " : "") + "\"/N" + n + "/" + n + "\"";
  }
  return s + R"({"name": "Game", "components": [{"type": "GameManager", "SpineNumbers": [)" + numberList +
         R"(], "monkey": ["/M0", "/M1", "/M2", "/M3"], "eyes": ["/Eye"],
      "snors": ["/Snore0", "/Snore1", "/Snore2", "/Snore3"], "myAnim": ["/Story", null, null, "/Final", "/Hidden", "/Next",
        null, null, null, null, "/Narration"],
      "animationName": ["open", "big", "say", "snore", "eat", "in1", "in2", "up1", "up2"], "AnimTime": 2,
      "NumberOfEye": )" + std::to_string(eyes) + R"(, "Counter": [0, 0, 0, 4]}]})";
}

class StoryTest : public ClassicTest {
 protected:
  void LoadStory(int numbers, int eyes = 1) {
    Load(NumberScene(numbers, eyes));
    Steps(numbers == 1 ? 4.5 : 9);  // the opening frees the numbers a second after it starts
  }
  GameManager& gm() { return *world().FindComponent<GameManager>(); }
  DragMain& Number(int n) { return *Find("/N" + std::to_string(n) + "/" + std::to_string(n)).GetComponent<DragMain>(); }
  Vec2 At(const std::string& path) {
    const Vec3 p = Find(path).position();
    return {p.x, p.y};
  }
  // Carries number n from where it is to `to` and lets go there.
  void Carry(int n, Vec2 to) {
    const Vec2 from = At("/N" + std::to_string(n) + "/" + std::to_string(n));
    Press(from);
    for (int i = 1; i <= 8; ++i) MoveTo(from + (to - from) * (i / 8.0f));
    ReleaseAt(to);
  }
};

TEST_F(StoryTest, ANumberLetGoAwayFromItsPlaceStaysThereDraggableAndHearsTheWrongSound) {
  LoadStory(2);
  Carry(1, {-2, 0});
  EXPECT_FALSE(Played("Lose"));
  Steps(0.15);
  EXPECT_TRUE(Played("Lose"));
  EXPECT_TRUE(Number(1).isRightPlace);
  EXPECT_NEAR(At("/N1/1").x, -2, 1e-3);
  EXPECT_EQ(gm().Counter[0], 0);
  Carry(1, At("/1"));
  Steps(0.1);
  EXPECT_EQ(gm().Counter[0], 1) << "dragged again, it is taken at its place";
}

TEST_F(StoryTest, ANumberOnAnotherNumbersPlaceIsNotTaken) {
  LoadStory(2);
  Carry(1, At("/2"));
  Steps(0.5);
  EXPECT_EQ(gm().Counter[0], 0);
  EXPECT_TRUE(Number(1).isRightPlace);
}

TEST_F(StoryTest, ARightDropStopsTheWrongSoundJustAfterItStarts) {
  LoadStory(2);
  Carry(2, At("/2"));
  Steps(0.2);
  EXPECT_EQ(gm().Counter[0], 1);
  EXPECT_TRUE(Played("Yes"));
  EXPECT_FALSE(Find("/Kamrang").activeSelf());
  EXPECT_TRUE(Played("Lose"));
  EXPECT_FALSE(Find("/Lose").GetComponent<AudioSource>()->isPlaying());
  Steps(0.5);
  EXPECT_EQ(Find("/N2/2").GetComponentInChildren<SkeletalAnimation>(true)->CurrentAnimationName(0), "sleep");
}

// With one number: no march and no one-eye step; the eyes at 3 after the
// jumps begin, snoring with the big number; one tap both silences the
// snoring and wins.
TEST_F(StoryTest, OneNumberPlayedToTheWin) {
  LoadStory(1);
  const int before = world().System<Prefs>().GetInt("coins");
  Carry(1, At("/1"));
  Steps(0.1);
  ASSERT_EQ(gm().Counter[0], 2) << "placed, and the step fired once";
  Steps(1 + 2 + 0.1);
  EXPECT_EQ(world().FindComponent<StateAnimation>()->CurrentStateName(), "snore");
  EXPECT_FALSE(Find("/Eye").activeSelf());
  Steps(1);
  EXPECT_TRUE(Find("/Eye").activeSelf());
  EXPECT_TRUE(Find("/Snore0").activeSelf() || Find("/Snore1").activeSelf() || Find("/Snore2").activeSelf());
  Press({0, -3});
  ReleaseAt({0, -3});
  EXPECT_TRUE(Played("Wake"));
  EXPECT_FALSE(Find("/Snore0").activeSelf() || Find("/Snore1").activeSelf() || Find("/Snore2").activeSelf());
  EXPECT_EQ(world().System<Prefs>().GetInt("witch"), 4);
  EXPECT_TRUE(Find("/Snore3").activeSelf());
  EXPECT_TRUE(Find("/Narration").activeSelf());
  Steps(3.1);
  EXPECT_FALSE(Find("/Narration").activeSelf());
  Steps(1);
  EXPECT_TRUE(Find("/Final").activeSelf());
  EXPECT_TRUE(Find("/Next").activeSelf());
  EXPECT_FALSE(Find("/Hidden").activeSelf());
  Steps(2.1);
  EXPECT_FALSE(Find("/Final").activeSelf());
  EXPECT_TRUE(Find("/Next").activeSelf());
  EXPECT_EQ(world().System<Prefs>().GetInt("coins"), before + 12);
  Press({0, -3});
  ReleaseAt({0, -3});
  EXPECT_EQ(gm().Counter[1], 2) << "a woken sleeper takes no more taps";
}

}  // namespace
}  // namespace kudak

/*
 * Plays the classic levels' components in small scenes written as JSON and checks what a player
 * would notice: positions, shown objects, sounds, animations, saved values and the scene switch.
 * ClassicTest::Load wraps a test's objects in a shared frame, registers the scenes and boots the
 * level, so it has to come before any other helper. From there a test drives the world with
 * touches in world units, each taking one frame, and lets time pass with Steps. The other scene
 * fixtures build on this one, and table-driven cases vary the path of the finger or the settings
 * of the level.
 */
#include <gtest/gtest.h>

#include <string>

#include "classic/levels/drag_goal.h"
#include "classic/levels/drag_main.h"
#include "classic/levels/drage_qollab.h"
#include "classic/levels/draging.h"
#include "classic/levels/game_controler_n.h"
#include "classic/levels/game_manager.h"
#include "classic/levels/rotate.h"
#include "classic/levels/savename.h"
#include "classic/levels/scroll_strip.h"
#include "platform/physics/hit_area.h"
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
  // The objects follow a comma inside the array, so the argument must hold at least one object and
  // have no trailing comma.
  return R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},)" +
         objects + R"(]})";
}

// An object with nothing but an audio source. The default clip is one that Load writes, so a scene
// can name it without further setup.
std::string Sound(const std::string& name, const std::string& clip = "sounds/s.wav") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "AudioSource", "clip": ")" + clip + R"("}]})";
}

class ClassicTest : public test::GameTest {
 protected:
  void Load(const std::string& objects) {
    // The clips have to exist before the scene that names them is booted. Their lengths matter to
    // the tests: 0.3 s for the common sound, 1.5 s for the closing voice of a level with guidance.
    ASSERT_TRUE(test::WriteWav(assetDir() + "/sounds/s.wav", 0.3));
    ASSERT_TRUE(test::WriteWav(assetDir() + "/sounds/guide.wav", 1.5));
    AddScene("level", Frame(objects));
    // The target of a level's final scene switch; a test tells that a level has ended by this
    // scene becoming active.
    AddScene("main", R"({"objects": [{"name": "Hub"}]})");
    Boot("level");
  }
  Object& Find(const std::string& path) {
    Object* o = world().FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  Input& input() { return world().System<Input>(); }
  // Input takes screen pixels while the tests think in world units, so every touch goes through
  // the camera.
  Vec2 Screen(Vec2 w) { return Camera::Main(world())->WorldToScreenPoint(w); }
  // Each touch helper queues its event and runs one frame, so a carry of eight moves also takes
  // eight frames.
  void Press(Vec2 w) { input().PointerDown(0, Screen(w)), world().Step(); }
  void MoveTo(Vec2 w) { input().PointerMove(0, Screen(w)), world().Step(); }
  void ReleaseAt(Vec2 w) { input().PointerUp(0, Screen(w)), world().Step(); }
  // Runs whole frames of 1/60 s until at least the given time has passed. Checks on timing
  // therefore keep a margin of a frame or more.
  void Steps(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) world().Step();
  }
  // Searches the history of started sounds by object name. It stays true after a sound has ended
  // or been stopped; whether one is sounding now has to be asked of its AudioSource.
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
  // Lower edge of a band 1.5 high in which the drop must end, read only when it is not caught. On
  // the ground the drop's centre rests near -4 + 0.2 + 0.5 = -3.3, inside -4.5 to -3.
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
  // Drop and slot share a name on purpose, as that is what makes them a pair. The path finds the
  // drop because it comes first in the scene.
  Object& drop = *world().FindPath("/sib");
  auto& d = *drop.GetComponent<DrageQollab>();
  Press({0, 3});
  // Carried in ten equal moves rather than one jump, so it passes the places in between. Towards
  // (4, 0) the fifth move is at (2, 1.5).
  for (int i = 1; i <= 10; ++i) MoveTo(Vec2{0, 3} + (c.dragTo - Vec2{0, 3}) * (i / 10.0f));
  // Without a release the finger stays down for the rest of the test, so a catch must then happen
  // during the carry.
  if (c.release) ReleaseAt(c.dragTo);
  // Long enough for the longest fall to end, so what follows checks a settled state.
  Steps(4);
  EXPECT_EQ(d.caught, c.caught);
  EXPECT_EQ(log.Contains("gereftesh"), c.caught);
  // Being caught swaps the two boxes: Lastbox goes and Newbox appears. A drop that only lands
  // leaves both as they were.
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

// The release points are chosen to leave a gap below the drop. At (4, 2.5) its lower edge is at 2
// and the slot's top at 0.6, so it can be caught only by falling. At (0, 1.5) it starts above the
// stranger and must pass through it. At x 1.5 it clears both stranger and slot. The shelf at x -4
// lies in the way of the LandsOnShelfTwo case alone, where its name is "2".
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
  // Let go exactly where it was taken, so any movement afterwards is the fall.
  ReleaseAt({0, 3});
  Steps(0.4);
  // A copy of the place in mid-fall. The second press has to land on the drop where it is now, not
  // where it began.
  const Vec3 p = drop.position();
  ASSERT_LT(p.y, 3);
  Press({p.x, p.y});
  Steps(1);
  EXPECT_NEAR(drop.position().y, p.y, 0.05) << "held by the finger, it does not fall on";
  EXPECT_FALSE(drop.GetComponent<DrageQollab>()->falling);
}

// --- DragMain: a number onto its place -----------------------------------

std::string NumberScene(int numbers, int eyes) {
  // Number n waits at "/Nn/n", at y -1, and its place "/n" stands straight above it at y 3. Both
  // have x = -6 + 3(n - 1), so the first three numbers are at -6, -3 and 0. The coin counter is
  // disabled at first and set to 12, the amount the win is expected to add.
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
  // Completed before the loop below because every number's DragMain gets the full list of parents,
  // its own included.
  for (int i = 0; i < numbers; ++i) others += std::string(i ? ", " : "") + "\"/N" + std::to_string(i + 1) + "\"";
  for (int i = 0; i < numbers; ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string x = std::to_string(-6 + 3 * i);
    s += R"({"name": ")" + n + R"(", "position": [)" + x + R"(, 3], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
      {"name": "N)" + n + R"(", "position": [)" + x + R"(, -1], "children": [{"name": ")" + n + R"(", "components": [
         {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "Rigidbody2D", "bodyType": 1}, {"type": "AudioSource", "clip": "sounds/s.wav"}, {"type": "SkeletalAnimation"},
         {"type": "DragMain", "gm": "/Game", "yesss": "/Yes", "loseee": "/Lose", "kamrang": "/Kamrang",
          "OtherskeleUnit": [)" + others + R"(]}]}]},)";
    // These are the draggable children, which the GameManager takes, unlike the list of parents
    // above.
    numberList += std::string(i ? ", " : "") + "\"/N" + n + "/" + n + "\"";
  }
  // The lists are read by position, so each null holds a slot open. In myAnim, Final sits at 3,
  // Hidden at 4, Next at 5 and Narration at 10; dropping a null would shift everything after it.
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
    // A number cannot be carried until the opening has freed it, so tests must not touch one
    // before this wait is over. One number needs about half the time of several.
    Steps(numbers == 1 ? 4.5 : 9);  // the opening frees the numbers a second after it starts
  }
  GameManager& gm() { return *world().FindComponent<GameManager>(); }
  DragMain& Number(int n) { return *Find("/N" + std::to_string(n) + "/" + std::to_string(n)).GetComponent<DragMain>(); }
  // The centre of an object in the plane of the touches; z is dropped.
  Vec2 At(const std::string& path) {
    const Vec3 p = Find(path).position();
    return {p.x, p.y};
  }
  // Carries number n from where it is to `to` and lets go there.
  void Carry(int n, Vec2 to) {
    // The start is read from the object each time, so a number can be carried again from wherever
    // it was left.
    const Vec2 from = At("/N" + std::to_string(n) + "/" + std::to_string(n));
    Press(from);
    for (int i = 1; i <= 8; ++i) MoveTo(from + (to - from) * (i / 8.0f));
    ReleaseAt(to);
  }
};

TEST_F(StoryTest, ANumberLetGoAwayFromItsPlaceStaysThereDraggableAndHearsTheWrongSound) {
  LoadStory(2);
  // (-2, 0) is clear of both places, which stand at (-6, 3) and (-3, 3).
  Carry(1, {-2, 0});
  // The wrong sound comes with a short delay: it is not there in the frame of the release but
  // starts within the next 0.15 s.
  EXPECT_FALSE(Played("Lose"));
  Steps(0.15);
  EXPECT_TRUE(Played("Lose"));
  // Here and in the next tests isRightPlace is true for a number that has not been taken yet,
  // whatever the name suggests.
  EXPECT_TRUE(Number(1).isRightPlace);
  EXPECT_NEAR(At("/N1/1").x, -2, 1e-3);
  // Counter[0] goes up by one when a number is taken at its own place, so it shows whether a drop
  // counted.
  EXPECT_EQ(gm().Counter[0], 0);
  Carry(1, At("/1"));
  Steps(0.1);
  EXPECT_EQ(gm().Counter[0], 1) << "dragged again, it is taken at its place";
}

TEST_F(StoryTest, AStoryWithoutNumbersDoesNothingAndSaysWhy) {
  Load(NumberScene(0, 1));
  // Longer than the 9 seconds the opening of a story with several numbers is given, so a late
  // start would show as well.
  Steps(10);
  EXPECT_TRUE(log.Contains("the story needs 1 to 4"));
  EXPECT_FALSE(Find("/M0").activeSelf() || Find("/M1").activeSelf() || Find("/M2").activeSelf() ||
               Find("/M3").activeSelf());
  Press({0, -3});
  ReleaseAt({0, -3});
  EXPECT_EQ(world().System<Prefs>().GetInt("witch"), 0) << "a wake-up tap does not win a story that never ran";
}

TEST_F(StoryTest, ANumberOnAnotherNumbersPlaceIsNotTaken) {
  LoadStory(2);
  // Place 2 is a real target, just not the one for number 1; this tells a check for the right
  // place from a check for any place.
  Carry(1, At("/2"));
  Steps(0.5);
  EXPECT_EQ(gm().Counter[0], 0);
  EXPECT_TRUE(Number(1).isRightPlace);
}

TEST_F(StoryTest, ARightDropStopsTheWrongSoundJustAfterItStarts) {
  LoadStory(2);
  Carry(2, At("/2"));
  // Checked soon after the release on purpose. The clip lasts 0.3 s and began less than 0.2 s ago,
  // so if it is silent now it was stopped and did not simply run out.
  Steps(0.2);
  EXPECT_EQ(gm().Counter[0], 1);
  EXPECT_TRUE(Played("Yes"));
  EXPECT_FALSE(Find("/Kamrang").activeSelf());
  EXPECT_TRUE(Played("Lose"));
  EXPECT_FALSE(Find("/Lose").GetComponent<AudioSource>()->isPlaying());
  Steps(0.5);
  // The search includes inactive objects, so the animation is found whether or not its object is
  // shown.
  EXPECT_EQ(Find("/N2/2").GetComponentInChildren<SkeletalAnimation>(true)->CurrentAnimationName(0), "sleep");
}

// With one number: no march and no one-eye step; the eyes at 3 after the
// jumps begin, snoring with the big number; one tap both silences the
// snoring and wins.
TEST_F(StoryTest, OneNumberPlayedToTheWin) {
  LoadStory(1);
  // The coins are compared with what was there before, so the test does not depend on the starting
  // balance.
  const int before = world().System<Prefs>().GetInt("coins");
  Carry(1, At("/1"));
  Steps(0.1);
  ASSERT_EQ(gm().Counter[0], 2) << "placed, and the step fired once";
  // Ends after the snoring state has begun but before the eyes appear; the next second has to
  // bring the eyes and a snore.
  Steps(1 + 2 + 0.1);
  EXPECT_EQ(world().FindComponent<StateAnimation>()->CurrentStateName(), "snore");
  EXPECT_FALSE(Find("/Eye").activeSelf());
  Steps(1);
  EXPECT_TRUE(Find("/Eye").activeSelf());
  // Any of the first three snores will do, so the test does not fix which one is picked. The
  // fourth, Snore3, belongs to the win and is checked after the tap.
  EXPECT_TRUE(Find("/Snore0").activeSelf() || Find("/Snore1").activeSelf() || Find("/Snore2").activeSelf());
  // The sleeper is at (0, -3). This one tap must play the wake-up sound, end the snoring, save the
  // win under "witch" and start the closing narration.
  Press({0, -3});
  ReleaseAt({0, -3});
  EXPECT_TRUE(Played("Wake"));
  EXPECT_FALSE(Find("/Snore0").activeSelf() || Find("/Snore1").activeSelf() || Find("/Snore2").activeSelf());
  EXPECT_EQ(world().System<Prefs>().GetInt("witch"), 4);
  EXPECT_TRUE(Find("/Snore3").activeSelf());
  EXPECT_TRUE(Find("/Narration").activeSelf());
  // The ending comes in stages, and each wait ends just after one: the narration goes, then Final
  // and Next appear while Hidden goes, then Final goes again and Next stays. The coins are checked
  // at the last stage.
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

namespace kudak {
namespace {

// --- GameControlerN --------------------------------------------------------

std::string ControllerScene(int kind, int finalAnim, int finalAnimCounter, bool guide) {
  // The arguments choose how the level is won. With finalAnim equal to finalAnimCounter the final
  // steps are already done at the start; kind 1 gives the puzzle of four pieces. The nulls in
  // sounds put S25 at index 25, so their number must not change.
  return Sound("S25") + "," + R"({"name": "Win", "active": false}, {"name": "Objects"},
    {"name": "Floating", "active": false, "components": [{"type": "AudioSource", "clip": "sounds/guide.wav"}]},
    {"name": "A0", "components": [{"type": "SkeletalAnimation"}]}, {"name": "A1", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "P0", "position": [0, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
    {"name": "Level", "components": [{"type": "GameControlerN", "WitchLevel": )" +
         std::to_string(kind) + R"(, "finalAnim": )" + std::to_string(finalAnim) + R"(, "finalAnimCounter": )" +
         std::to_string(finalAnimCounter) + R"(, "guide": )" + (guide ? "true" : "false") + R"(,
      "sceneIndex": "main", "WinCharacter": "/Win", "Objects": "/Objects", "floatingNumber": "/Floating",
      "spineNumbers": ["/P0"], "spineAnimal": ["/A0", "/A1"],
      "sounds": [null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
                 null, null, null, null, null, null, null, "/S25"]}]})";
}

struct FinalCase {
  std::string name;
  bool guide;
  // 1.5 s to the final win and 5 s more to the end make 6.5. With guidance the closing voice of
  // 1.5 s comes on top, which makes 8.
  double toScene;  // seconds from the scene's start to the switch to "main"
};

class FinalWinTest : public ClassicTest, public ::testing::WithParamInterface<FinalCase> {};

// A level whose final steps are all done when it starts wins in its first
// frame: the winner shows, the final win follows 1.5 s later, the level
// ends 5 s after it (after the closing voice with guidance).
TEST_P(FinalWinTest, FinalStepsDoneAtTheStartWinAtOnce) {
  Load(ControllerScene(3, 2, 2, GetParam().guide));
  world().Step();
  world().Step();
  EXPECT_TRUE(Find("/Win").activeSelf());
  // In these tests hasdone reads false once the level has been won.
  EXPECT_FALSE(world().FindComponent<GameControlerN>()->hasdone);
  // The final win is bracketed: nothing at about 1.4 s, there at about 1.6 s.
  Steps(1.4);
  EXPECT_FALSE(log.Contains("you winnn"));
  Steps(0.2);
  EXPECT_TRUE(log.Contains("you winnn"));
  EXPECT_TRUE(Played("S25"));
  EXPECT_EQ(Find("/A0").GetComponent<SkeletalAnimation>()->CurrentAnimationName(0), "win");
  // The animals celebrate one after the other, so the second must not have begun yet; it follows
  // within 0.6 s.
  EXPECT_NE(Find("/A1").GetComponent<SkeletalAnimation>()->CurrentAnimationName(0), "win");
  Steps(0.6);
  EXPECT_EQ(Find("/A1").GetComponent<SkeletalAnimation>()->CurrentAnimationName(0), "win");
  // 2.2 s have been stepped since the win (1.4 + 0.2 + 0.6), and 0.2 s are kept as a margin.
  // Without guidance this waits 4.1 s more, up to 6.3 s, where the level must still be active. The
  // switch then has to come within 0.5 s.
  Steps(GetParam().toScene - 2.2 - 0.2);
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "level");
  ASSERT_TRUE(StepUntil([&] { return world().System<SceneManager>().activeSceneName() == "main"; }, 0.5));
}

INSTANTIATE_TEST_SUITE_P(Cases, FinalWinTest,
                         ::testing::Values(FinalCase{"WithoutGuidance", false, 6.5}, FinalCase{"WithGuidance", true, 8}),
                         [](const auto& tc) { return test::CaseName(tc.param.name); });

TEST_F(ClassicTest, TheLevelEndsAfterTheClosingVoiceWhenItGuides) {
  Load(ControllerScene(3, 1, 1, true));
  // Just past the moment at which a level without guidance would have switched; here the voice has
  // begun and holds the level open.
  Steps(1.5 + 5 + 0.1);
  EXPECT_TRUE(Find("/Floating").activeSelf());
  // The wait is taken from the voice itself: 1.5 s is the length of guide.wav as Load writes it.
  EXPECT_NEAR(world().FindComponent<GameControlerN>()->timeforguide, 1.5, 0.05);
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "level");
  ASSERT_TRUE(StepUntil([&] { return world().System<SceneManager>().activeSceneName() == "main"; }, 3));
}

TEST_F(ClassicTest, AFourPiecePuzzleFreesItsPiecesAfterTheEntranceAndWinsOnceWhenAllArePlaced) {
  // With 0 of 9 final steps done, nothing but the puzzle can win this level.
  Load(ControllerScene(1, 9, 0, false));
  world().Step();
  auto& c = *world().FindComponent<GameControlerN>();
  EXPECT_EQ(c.puzzlecount, 4);
  EXPECT_FALSE(Find("/P0").GetComponent<BoxCollider2D>()->enabled());
  // The entrance keeps the pieces' colliders off, so they cannot be picked up early; by 3.6 s they
  // must be on.
  Steps(1.5 + 2.1);
  EXPECT_TRUE(Find("/P0").GetComponent<BoxCollider2D>()->enabled());
  // Reports four placed pieces directly, without dragging; the win is expected in the next frame.
  for (int i = 0; i < 4; ++i) c.puzzlechange();
  world().Step();
  EXPECT_FALSE(c.hasdone);
  EXPECT_TRUE(Find("/Win").activeSelf());
  Steps(3.4);
  EXPECT_FALSE(Find("/Objects").activeSelf());
  // A final step after the win must not start a second one. The 2 seconds that follow outlast the
  // 1.5 s delay of a final win, so one would have shown in the log by then.
  c.finalchange();
  Steps(2);
  EXPECT_FALSE(log.Contains("you winnn")) << "wins at most once";
}

TEST_F(ClassicTest, PlaysoundWithoutAFinalStepPlaysNothing) {
  // No final step has been done, so there is no sound to choose, and playsound must say so in the
  // log.
  Load(ControllerScene(0, 1, 0, false));
  world().Step();
  world().FindComponent<GameControlerN>()->playsound();
  EXPECT_TRUE(log.Contains("no final step done yet"));
}

// --- Draging, rotate, savename ---------------------------------------------

TEST_F(ClassicTest, ADragingCharacterFlipsOnlyWhenItsDirectionChanges) {
  Load(R"({"name": "Walker", "position": [0, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]},
      {"type": "SkeletalAnimation"}, {"type": "Draging", "HasRotation": true, "Sound": "/Step"}]},
    {"name": "Step", "active": false})");
  world().Step();
  Object& w = Find("/Walker");
  auto& d = *w.GetComponent<Draging>();
  Press({0, 0});
  int flips = 0;
  // The side it faces before the first move, so that the first turn is counted too.
  bool left = d.isLeft;
  // The repeated 1.5 is a frame without movement, which must not count as a turn. The turns come
  // at 0.5, at the second 1.0 and at the last 0.5.
  for (float x : {0.5f, 1.0f, 1.5f, 1.5f, 1.0f, 0.5f, 0.0f, 0.5f}) {
    MoveTo({x, 0});
    if (d.isLeft != left) ++flips, left = d.isLeft;
  }
  EXPECT_EQ(flips, 3) << "right, then left, then right again";
  EXPECT_LT(w.localScale().x, 0) << "facing right is drawn mirrored";
  EXPECT_TRUE(Find("/Step").activeSelf());
  EXPECT_EQ(w.GetComponent<SkeletalAnimation>()->CurrentAnimationName(0), "play");
  // Letting go has to undo what carrying began: the step sound goes off and the animation turns
  // from "play" to the idle one for the side it faces.
  ReleaseAt({0.5f, 0});
  EXPECT_FALSE(Find("/Step").activeSelf());
  EXPECT_EQ(w.GetComponent<SkeletalAnimation>()->CurrentAnimationName(0), "idle-right");
}

TEST_F(ClassicTest, ADragingCharacterStaysInsideTheScreensHeight) {
  Load(R"({"name": "Walker", "position": [0, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]},
      {"type": "Draging"}]})");
  world().Step();
  Press({0, 0});
  // Given in pixels, past MoveTo, to put the finger far above the screen. At 100 pixels a unit the
  // top edge is 5.4 units up, and the character must stop there.
  input().PointerMove(0, {960, 5000});
  world().Step();
  world().Step();
  EXPECT_NEAR(Find("/Walker").position().y, 5.4f, 0.01);
}

TEST_F(ClassicTest, AKnobTurnsWithTheFingerFromWhereItWasTaken) {
  Load(R"({"name": "Knob", "position": [0, 0], "rotation": 30, "components": [{"type": "CircleCollider2D", "radius": 2},
      {"type": "rotate"}]})");
  world().Step();
  // Taken at 0 degrees while the knob stands at 30, and the knob must keep that offset instead of
  // jumping to the finger. A finger at 90 degrees gives 120, one at 180 gives 210.
  Press({1, 0});
  MoveTo({0, 1});
  EXPECT_NEAR(Find("/Knob").rotation(), 120, 0.01);
  MoveTo({-1, 0});
  EXPECT_NEAR(Find("/Knob").rotation(), 210, 0.01);
}

TEST_F(ClassicTest, ASavedNameIsShownFromThenOnAndNeverLogged) {
  Load(R"({"name": "Name", "components": [{"type": "Text", "text": "x"}]},
    {"name": "Field", "components": [{"type": "TextField"}]},
    {"name": "Save", "components": [{"type": "savename", "nameOfText": "playerName", "classSave": "playerSaved",
       "nameOfuser": "/Name", "input": "/Field"}]})");
  world().Step();
  // The scene's text "x" has to be cleared when no name is stored, so a sample text is not taken
  // for the player's name.
  EXPECT_EQ(Find("/Name").GetComponent<Text>()->text, "") << "nothing saved yet";
  Find("/Field").GetComponent<TextField>()->value = "سارا";
  world().FindComponent<savename>()->SaveUsername();
  // The value 2 under the classSave key marks that a name is stored; the next test sets it by hand
  // to begin with a stored name.
  EXPECT_EQ(world().System<Prefs>().GetInt("playerSaved"), 2);
  EXPECT_EQ(world().System<Prefs>().GetString("playerName"), "سارا");
  EXPECT_EQ(Find("/Name").GetComponent<Text>()->text, "سارا");
  // A child's name is private, so it must not reach the log, on saving or on loading.
  EXPECT_FALSE(log.Contains("سارا"));
}


TEST_F(ClassicTest, AnEmptySaveKeepsTheStoredNameAndShowsIt) {
  Load(R"({"name": "Value", "components": [{"type": "Text"}]},
    {"name": "Field", "components": [{"type": "TextField", "textComponent": "/Value", "placeholder": "?"}]},
    {"name": "Save", "components": [{"type": "savename", "nameOfText": "playerName", "classSave": "playerSaved",
       "nameOfuser": "/Value", "input": "/Field"}]})");
  world().System<Prefs>().SetInt("playerSaved", 2);
  world().System<Prefs>().SetString("playerName", "سارا");
  // The stored values are put in after Load, so Start is called by hand to have them read.
  world().FindComponent<savename>()->Start();
  auto& field = *Find("/Field").GetComponent<TextField>();
  EXPECT_EQ(field.value, "سارا") << "the stored name is there to be corrected";
  // Focused first, so that the end of typing can be seen after the save.
  field.Focus();
  // Only blanks, which clean down to nothing. Such a save must neither overwrite the stored name
  // nor leave the field blank.
  field.SetValue("   ");
  world().FindComponent<savename>()->SaveUsername();
  EXPECT_EQ(world().System<Prefs>().GetString("playerName"), "سارا");
  EXPECT_EQ(field.value, "سارا");
  EXPECT_EQ(Find("/Value").GetComponent<Text>()->text, "سارا");
  EXPECT_FALSE(field.focused) << "saving ends the typing";
  EXPECT_FALSE(log.Contains("سارا"));
}

struct NameCase {
  std::string name;
  std::string typed;
  std::string stored;
};

// Cleaning is a static function of the text alone, so these cases need no scene and no world.
class NameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTable, IsStoredCleaned) { EXPECT_EQ(savename::Cleaned(GetParam().typed), GetParam().stored); }

// The limit counts characters: the repeated letter takes two bytes in UTF-8, so 24 of them are 48
// bytes. In the trimming case 23 letters and a blank fill the 24, and the blank then goes, leaving
// 23. The last literal is split because "\xfe" followed directly by c would be read as one longer
// hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameTable,
    ::testing::Values(
        NameCase{"Persian kept as typed", "سارا جان", "سارا جان"},
        NameCase{"Blanks around go", "  سارا\t ", "سارا"},
        NameCase{"A non-joiner or no-break space at the ends goes", "\u200cسارا\u00a0", "سارا"},
        NameCase{"Blanks only is nothing", " \u00a0 ", ""},
        NameCase{"Line breaks never enter", "سا\nرا", "سارا"},
        NameCase{"Cut at 24 characters, not bytes", "پپپپپپپپپپپپپپپپپپپپپپپپپپپ", "پپپپپپپپپپپپپپپپپپپپپپپپ"},
        NameCase{"A cut that ends in a blank is trimmed", "abcdefghijklmnopqrstuvw xyz", "abcdefghijklmnopqrstuvw"},
        NameCase{"Broken UTF-8 is dropped", "ab\xff\xfe" "c", "abc"}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

// --- the scrolling strip and a goal in it ----------------------------------

// A strip that slides between x -10 and 0, following its walker to x -2
// when the walker is let go; the walker starts at (-6, -2) and its goal
// (a 2 x 2 area) stands at x 14 on the strip, with a picture it shows;
// once reached, the walker rests 2 to its left and the strip brings the
// goal to x 6.
std::string Strip() {
  // The strip's area is 40 wide around x 5, so it covers the screen at both ends of the slide. It
  // reaches up to y 1 while the walker's top is at -1.5, so a touch at y 0 takes the strip and one
  // at y -2 the walker. The goal's world x is 14 plus the strip's x: 4 at the far end, and 6 when
  // the strip is at -8.
  return Sound("Home") + "," + R"({"name": "Key", "active": false},
    {"name": "Road", "position": [0, 0], "components": [{"type": "BoxCollider2D", "size": [40, 6], "offset": [5, -2]},
      {"type": "ScrollStrip", "minX": -10, "maxX": 0, "follow": "/Road/Walker", "followX": -2}],
     "children": [
      {"name": "Walker", "position": [-6, -2], "components": [{"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "SkeletalAnimation"}, {"type": "Draging", "HasRotation": true, "Scroll": "/Road"}]},
      {"name": "Goal", "position": [14, -2], "components": [{"type": "BoxCollider2D", "size": [2, 2]},
        {"type": "DragGoal", "character": "/Road/Walker", "strip": "/Road", "stripX": 6, "show": ["/Key"],
         "sound": "/Home", "place": "/Road/Goal/Beside"}],
       "children": [{"name": "Beside", "position": [-2, 0]}]}]})";
}

struct SwipeCase {
  std::string name;
  float from, to;  // world x of the finger, at y 0
  float stripX;    // where the strip rests
};

class SwipeTest : public ClassicTest, public ::testing::WithParamInterface<SwipeCase> {};

// The strip follows the finger's way and is then held between its ends: from 4 to 1 gives -3,
// while from -2 to 6 would give 8 and stays at 0. In the last case the walker ends at -6 - 3.5 =
// -9.5, still inside the screen, so no glide may follow.
TEST_P(SwipeTest, SlidesTheStripWithinItsEnds) {
  const SwipeCase& c = GetParam();
  Load(Strip());
  world().Step();
  Press({c.from, 0});
  for (int i = 1; i <= 8; ++i) MoveTo({c.from + (c.to - c.from) * (i / 8.0f), 0});
  ReleaseAt({c.to, 0});
  // Time for an unwanted glide to show itself, as it would move the strip away from where the
  // swipe left it.
  Steps(2);
  EXPECT_NEAR(Find("/Road").localPosition().x, c.stripX, 1e-3);
  EXPECT_FALSE(world().FindComponent<ScrollStrip>()->gliding) << "a swipe is no reason to glide";
}

// The walker stands at x -6 + the strip's x; the screen spans -9.6..9.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwipeTest,
    ::testing::Values(SwipeCase{"Left by three", 4, 1, -3}, SwipeCase{"Stops at its near end", -2, 6, 0},
                      SwipeCase{"Leaving the walker just in view", 6, 2.5f, -3.5f}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

TEST_F(ClassicTest, ASwipeThatLosesTheWalkerGlidesItBackIntoView) {
  Load(Strip());
  world().Step();
  // A swipe of -16, cut off at -10, which takes the walker to x -16 and out of view. Bringing it
  // to x -2 would need the strip at 4, so the glide ends at 0 with the walker at -6.
  Press({8, 0});
  MoveTo({0, 0});
  MoveTo({-8, 0});
  EXPECT_NEAR(Find("/Road").localPosition().x, -10, 1e-3) << "the swipe stops at the far end";
  ReleaseAt({-8, 0});
  Steps(4);
  EXPECT_NEAR(Find("/Road").localPosition().x, 0, 1e-3) << "back in view, as far as the strip's end lets it";
  EXPECT_NEAR(Find("/Road/Walker").position().x, -6, 1e-3);
}

TEST_F(ClassicTest, AStripHoldsStillWhileItsWalkerIsCarriedAndGlidesAfterItOnRelease) {
  Load(Strip());
  world().Step();
  auto& strip = *world().FindComponent<ScrollStrip>();
  Press({-6, -2});
  for (float x : {-4.f, -2.f, 0.f, 2.f, 4.f}) {
    MoveTo({x, -2});
    // While the walker is held, the strip neither takes part in the touch nor moves; otherwise the
    // walker would slide away from under the finger.
    EXPECT_FALSE(strip.scrolling);
    EXPECT_NEAR(Find("/Road").localPosition().x, 0, 1e-3) << "the strip stays put under the walker";
  }
  ReleaseAt({4, -2});
  // Both flags are checked in the very frame of the release, before the glide has had time to
  // finish.
  EXPECT_TRUE(strip.scrolling);
  EXPECT_TRUE(strip.gliding);
  Steps(4);
  EXPECT_FALSE(strip.gliding);
  // The walker was left at 4 on a strip at 0, so the strip has to move by -6 to bring it to -2.
  EXPECT_NEAR(Find("/Road").localPosition().x, -6, 1e-3) << "the walker is brought to x -2";
  EXPECT_NEAR(Find("/Road/Walker").position().x, -2, 1e-3);
  // Again from there: the strip's end stops the glide short.
  Press({-2, -2});
  MoveTo({2, -2});
  MoveTo({6, -2});
  // With the strip at -6, x 6 in the world is 12 on the strip. Bringing that to -2 would need the
  // strip at -14, but it ends at -10, which leaves the walker at 2.
  ReleaseAt({6, -2});
  Steps(4);
  EXPECT_NEAR(Find("/Road").localPosition().x, -10, 1e-3);
  EXPECT_NEAR(Find("/Road/Walker").position().x, 2, 1e-3);
}

struct GoalCase {
  std::string name;
  // The first entry is also where the walker is set before the carry, so it must not be empty.
  std::vector<float> path;  // world x the walker is carried through, at y -2
  bool letGo;               // released at the path's end
  bool reached;
};

class GoalTest : public ClassicTest, public ::testing::WithParamInterface<GoalCase> {};

// The strip stands at its far end, so the goal is at x 4; the walker is
// set where its carry starts.
TEST_P(GoalTest, IsReachedOnlyWhenTheWalkerIsLetGoOnIt) {
  const GoalCase& c = GetParam();
  Load(Strip());
  world().Step();
  Find("/Road").SetLocalPosition({-10, 0, 0});
  // Placed after the strip has been moved: the walker is a child of the strip and would otherwise
  // be carried along with it.
  Find("/Road/Walker").SetPosition({c.path.front(), -2, 0});
  world().Step();
  Press({c.path.front(), -2});
  for (float x : c.path) MoveTo({x, -2});
  // When the walker is not let go, the finger stays down on it to the end of the test.
  if (c.letGo) ReleaseAt({c.path.back(), -2});
  Steps(3);
  auto& goal = *world().FindComponent<DragGoal>();
  EXPECT_EQ(goal.reached, c.reached);
  EXPECT_EQ(Find("/Key").activeSelf(), c.reached);
  EXPECT_EQ(Played("Home"), c.reached);
  // The checks below hold for a goal that was reached; the other cases end here.
  if (!c.reached) return;
  // The strip goes from -10 to -8, which puts the goal at 14 - 8 = 6 and the place beside it, 2 to
  // the left, at 4.
  EXPECT_NEAR(Find("/Road/Goal").position().x, 6, 1e-3) << "the strip brings the goal to its place";
  EXPECT_NEAR(Find("/Road/Walker").position().x, 4, 1e-3) << "the walker rests beside the goal";
  // From now on neither the walker nor the strip moves.
  const Vec3 walker = Find("/Road/Walker").position();
  // First an attempt to carry the walker off, then a swipe on the strip at y 0. If the strip were
  // still free, that swipe of 8 would move the goal away from x 6.
  Press({walker.x, walker.y});
  MoveTo({-6, -2});
  ReleaseAt({-6, -2});
  Press({-4, 0});
  MoveTo({4, 0});
  ReleaseAt({4, 0});
  Steps(3);
  EXPECT_NEAR(Find("/Road/Walker").position().x, walker.x, 1e-3);
  EXPECT_NEAR(Find("/Road/Goal").position().x, 6, 1e-3);
}

// The goal covers x 3 to 5 and the walker is 1 wide. Let go at 8 it is past the goal although it
// crossed it, and at 0 it is short of it. Held at 4 it stands on the goal, but without a release
// that does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoalTest,
    ::testing::Values(GoalCase{"Let go on it", {-3, 0, 4}, true, true},
                      GoalCase{"Carried across and let go beyond", {-3, 0, 4, 6, 8}, true, false},
                      GoalCase{"Held on it", {-3, 0, 4}, false, false},
                      GoalCase{"Let go short of it", {-3, 0}, true, false}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

}  // namespace
}  // namespace kudak

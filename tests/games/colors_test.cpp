/*
 * Plays a colour-matching game from start to finish through simulated touches: a jar asks for a
 * colour, and the bucket of that colour has to be carried onto it. Scene writes the level as JSON
 * from a Fixture, which can leave pieces out, and Load boots it. A turn then runs from UntilReady,
 * through Press, MoveTo and ReleaseAt, to the moment the coins are paid. Tests read the game's own
 * fields, such as canDrag and draggedBucket, next to sounds, animations and positions. The waits
 * are chosen around fixed lengths, such as the 1 s animation pass and the 3 s narration.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "games/colors/rangha_gameplay.h"
#include "platform/audio/audio.h"
#include "platform/core/input.h"
#include "platform/io/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

// The jar of every colour at (0, -1), 3 x 3; small buckets 1.2 x 1.2 at
// the places (-7, -3), (-5, -3), (5, -3), (7, -3); pour points at (-2, 2)
// and (2, 2). Without rigs every animation is a 1 s pass.
struct Fixture {
  std::set<int> withoutBucket;  // colours whose small bucket is left out
  std::set<int> withoutLabel;   // colours whose category names no label
  // At most 4, as Scene has four x values to give out.
  int places = 4;
  bool narration = true;
};

std::string Scene(const Fixture& f) {
  std::string objects, categories, buckets;
  for (int c = 0; c < Rangha_GamePlay::kColorCount; ++c) {
    const std::string n = std::to_string(c);
    // L and R are placed relative to the jar at (0, -1), so the local point (-2, 3) is the pour
    // point (-2, 2) in the world.
    objects += R"({"name": "Jar)" + n + R"(", "layer": "MiddleBucket", "position": [0, -1], "components": [
        {"type": "BoxCollider2D", "size": [3, 3]}, {"type": "SkeletalAnimation"},
        {"type": "MiddleBucket", "colorType": )" + n + R"(, "leftBucketPosition": "/Jar)" + n +
               R"(/L", "rightBucketPosition": "/Jar)" + n + R"(/R"}],
      "children": [{"name": "L", "position": [-2, 3]}, {"name": "R", "position": [2, 3]}]},
    {"name": "Name)" + n + R"("},)";
    if (!f.withoutBucket.count(c)) {
      // There is no position here, because the game puts the bucket on one of the places. The
      // animation sits on the child Art, so mirroring the art leaves the bucket and its collider
      // as they are.
      objects += R"({"name": "Bucket)" + n + R"(", "layer": "Bucket", "components": [
          {"type": "BoxCollider2D", "size": [1.2, 1.2]},
          {"type": "Bucket", "colorType": )" + n + R"(}], "children": [{"name": "Art", "components": [{"type": "SkeletalAnimation"}]}]},)";
      // The comma depends on what is already in the list and not on c. With colour 0 left out, a
      // test on c would put a comma first and break the JSON.
      buckets += std::string(buckets.empty() ? "" : ", ") + "\"/Bucket" + n + "\"";
    }
    // A colour whose bucket or label is left out keeps its category, so the game itself has to
    // notice the gap.
    categories += std::string(c ? ", " : "") + R"({"colorType": )" + n + R"(, "middleBucket": "/Jar)" + n + "\"" +
                  (f.withoutLabel.count(c) ? "" : R"(, "name": "/Name)" + n + "\"") +
                  R"(, "colorNameAudio": "voices/color)" + n + R"(.wav"})";
  }
  const double xs[] = {-7, -5, 5, 7};
  std::string places, placeList;
  for (int i = 0; i < f.places; ++i) {
    places += std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" +
              std::to_string(xs[i]) + ", -3]}";
    placeList += std::string(i ? ", " : "") + "\"/Places/P" + std::to_string(i) + "\"";
  }
  test::ServicesScene services;
  services.sfxMusics = {"sounds/click.wav", "sounds/click.wav", "sounds/click.wav", "sounds/click.wav"};
  return R"({"objects": [)" + services.Objects() + objects + R"(
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},
    {"name": "Coins", "components": [{"type": "Text"}, {"type": "coinController", "mycoin": "/Coins"}]},
    {"name": "Places", "children": [)" + places + R"(]},
    {"name": "Win", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Pause"}]},
    {"name": "Game", "components": [{"type": "Rangha_GamePlay",
        "colorsCategoryList": [)" + categories + R"(], "bucketsList": [)" + buckets + R"(],
        "bucketPositions": [)" + placeList + R"(], "winAnimPanel": "/Win", "pausePanel": "/Canvas/Pause",
        "draggedShiftAmount": [0, 1], )" + (f.narration ? R"("narratorRahnama": "voices/rahnama.wav", )" : "") +
         R"("winSound": "sounds/win.wav", "entekhabeBad": "sounds/wrong.wav", "porShodaneSatleVasati": "sounds/filled.wav"}]}]})";
}

class ColorsTest : public test::GameTest {
 protected:
  // Boots the scene and takes no step of its own, so a test can look at it before the first Step.
  // Tests that need a turn go on with UntilReady or Advance.
  void Load(const Fixture& f = {}) {
    for (const char* c : {"sounds/click.wav", "sounds/win.wav", "sounds/wrong.wav", "sounds/filled.wav"})
      ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, 0.3));
    ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/rahnama.wav", 3.0));
    for (int c = 0; c < Rangha_GamePlay::kColorCount; ++c)
      ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/color" + std::to_string(c) + ".wav", 0.4));
    AddScene("4_Colors", Scene(f));
    AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
    Boot("4_Colors");
  }
  Rangha_GamePlay& game() { return *world().FindComponent<Rangha_GamePlay>(); }
  Audio& audio() { return world().System<Audio>(); }
  Input& input() { return world().System<Input>(); }
  int Coins() { return world().System<Prefs>().GetInt("coins"); }
  std::string SceneName() { return world().System<SceneManager>().activeSceneName(); }
  Vec2 Screen(Vec2 worldPoint) { return Camera::Main(world())->WorldToScreenPoint(worldPoint); }
  Vec2 ScreenOf(const Object& o) { return Screen({o.position().x, o.position().y}); }
  // The first turn has the longest wait: 2 s before it, then the building of the stage and 3 s of
  // narration. 20 s leaves room for all of it.
  void UntilReady() { ASSERT_TRUE(StepUntil([&] { return game().canDrag; }, 20)); }
  // Needs a turn under way: before the first one currentMiddleBucket is null.
  ColorType Asked() { return game().currentMiddleBucket->colorType; }
  Bucket& BucketNamed(ColorType c) { return *game().BucketOf(c); }
  // Picks the first shown bucket of another colour. The list must not be empty, because the
  // fallback reads its first entry.
  Bucket& AWrongBucket() {
    for (auto& b : game().currentBucketsList)
      if (b->colorType != Asked()) return *b;
    return *game().currentBucketsList[0];
  }
  void Press(const Object& o) {
    // A step follows each event, so the game handles the press, the moves and the release in
    // separate frames.
    input().PointerDown(0, ScreenOf(o));
    world().Step();
  }
  void MoveTo(Vec2 worldPoint) {
    input().PointerMove(0, Screen(worldPoint));
    world().Step();
  }
  void ReleaseAt(Vec2 worldPoint) {
    input().PointerUp(0, Screen(worldPoint));
    world().Step();
  }
  // The right bucket carried onto the jar, as a child would.
  void PourTheAskedColour() {
    // The jar covers x from -1.5 to 1.5 and y from -2.5 to 0.5. The first stop, x -3, is still
    // outside; the second, x -0.5, is inside and pours. The release therefore comes after the pour
    // and just lifts the finger for the next turn.
    Press(BucketNamed(Asked()).object());
    MoveTo({-3, -1});
    MoveTo({-0.5f, -1});
    ReleaseAt({-0.5f, -1});
  }
};

// The scene names every jar, label and bucket shown; none of them may be in
// the first frame drawn, which comes before any Start.
TEST_F(ColorsTest, AtStartEverythingIsHiddenAndTheFirstTurnComesAfterTwoSeconds) {
  Load();
  auto everyPieceHidden = [&] {
    for (int c = 0; c < Rangha_GamePlay::kColorCount; ++c) {
      Run("expect hidden @/Jar" + std::to_string(c));
      Run("expect hidden @/Name" + std::to_string(c));
      Run("expect hidden @/Bucket" + std::to_string(c));
    }
  };
  everyPieceHidden();
  world().Step();
  everyPieceHidden();
  Run("expect hidden @/Win");
  EXPECT_EQ(game().allAvailableColorTypes.size(), 11u);
  // 1.9 s falls short of the 2 s wait and the 0.2 s after it goes past, so the two checks hold the
  // first turn between them.
  world().Advance(1.9);
  EXPECT_FALSE(game().currentMiddleBucket);
  world().Advance(0.2);
  ASSERT_TRUE(game().currentMiddleBucket);
  EXPECT_TRUE(game().currentColorName->activeSelf());
}

// The whole visit: every colour once, 5 coins each, the win, the menu.
TEST_F(ColorsTest, AVisitAsksEveryColourOncePaysFiveEachAndWinsBackToTheMenu) {
  Load();
  std::set<int> asked;
  for (int turn = 0; turn < Rangha_GamePlay::kColorCount; ++turn) {
    UntilReady();
    SCOPED_TRACE("turn " + std::to_string(turn));
    asked.insert(static_cast<int>(Asked()));
    // Four distinct buckets on the four places, the asked colour among them.
    std::set<int> shown;
    std::set<std::pair<float, float>> at;
    for (auto& b : game().currentBucketsList) {
      shown.insert(static_cast<int>(b->colorType));
      at.insert({b->object().position().x, b->object().position().y});
      EXPECT_TRUE(b->object().activeSelf());
    }
    // Sets drop duplicates, so a size of 4 means four different colours, and below it four
    // different places.
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(at.size(), 4u);
    EXPECT_TRUE(shown.count(static_cast<int>(Asked())));
    PourTheAskedColour();
    // Waits for the payment before the next turn begins and checks the sum on the way: after turn
    // 3, counted from 0, it must be 20.
    ASSERT_TRUE(StepUntil([&] { return Coins() == 5 * (turn + 1); }, 5));
  }
  EXPECT_EQ(asked.size(), 11u);
  ASSERT_TRUE(StepUntil([&] { return game().winned; }, 2));
  Run("expect shown @/Win");
  Run("expect anim @/Win play");
  Run("expect sound win");
  ASSERT_TRUE(StepUntil([&] { return SceneName() == "Main_Menu"; }, 5));
  EXPECT_EQ(Coins(), 55);
}

TEST_F(ColorsTest, TheAskedColourStandsAtDifferentPlacesOverAVisit) {
  Load();
  std::set<float> places;
  for (int turn = 0; turn < 6; ++turn) {
    UntilReady();
    places.insert(BucketNamed(Asked()).object().position().x);
    PourTheAskedColour();
    ASSERT_TRUE(StepUntil([&] { return Coins() == 5 * (turn + 1); }, 5));
  }
  EXPECT_GE(places.size(), 2u);
}

// Where the finger is when it first comes over the jar decides: inside the
// jar's area it pours at once (left of the world origin from the left pour
// point, unmirrored; else from the right, mirrored); outside nothing yet.
struct HoverCase {
  const char* name;
  Vec2 finger;
  // When false, the test returns early and the two fields after this one are not read.
  bool pours;
  float standX;  // where the poured bucket stands
  float artScaleX;
};

class ColorsHover : public ColorsTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(ColorsHover, PoursOnTheFirstMoveInsideItsJar) {
  const HoverCase& c = GetParam();
  Load();
  UntilReady();
  Bucket& bucket = BucketNamed(Asked());
  const Vec3 home = bucket.object().position();
  Press(bucket.object());
  MoveTo(c.finger);
  if (!c.pours) {
    EXPECT_EQ(game().draggedBucket.Get(), &bucket);
    EXPECT_TRUE(game().canDrag);
    EXPECT_NEAR(bucket.object().position().y, c.finger.y + 1, 1e-3);  // draggedShiftAmount
    return;
  }
  EXPECT_FALSE(game().draggedBucket);
  EXPECT_FALSE(game().canDrag);
  EXPECT_NEAR(bucket.object().position().x, c.standX, 1e-3);
  EXPECT_NEAR(bucket.object().position().y, 2, 1e-3);
  EXPECT_EQ(bucket.skelAnim->CurrentAnimationName(), "correct");
  // A negative x scale mirrors the art, which is how a pour from the right is told from one from
  // the left.
  EXPECT_FLOAT_EQ(bucket.skelAnim->object().localScale().x, c.artScaleX);
  EXPECT_EQ(game().currentMiddleBucket->skelAnim->CurrentAnimationName(), "correct");
  // A release after the pour changes nothing.
  ReleaseAt(c.finger);
  Run("expect no sound wrong");
  // The jar fills (1 s), the bucket goes home in 0.4 s, the turn is done.
  world().Advance(1.0);
  Run("expect sound filled");
  EXPECT_EQ(bucket.skelAnim->CurrentAnimationName(), "idle");
  // The jar is full, but the bucket is still on its way back, so the turn may not count as done
  // yet.
  EXPECT_FALSE(game().roundCompleted);
  ASSERT_TRUE(StepUntil([&] { return game().roundCompleted; }, 0.5));
  EXPECT_EQ(bucket.object().position(), home);
}

// The finger decides, not the bucket carried one unit above it: at (-1, 0.45) the bucket is at y
// 1.45, over the jar's top edge at 0.5, and it still pours. The left edge is x -1.5, so -1.45 is
// in and -1.55 is out. A finger at exactly x 0 belongs to the right side and gives the mirrored
// pour from (2, 2).
INSTANTIATE_TEST_SUITE_P(
    Boundary, ColorsHover,
    ::testing::Values(HoverCase{"just_inside_the_left_edge", {-1.45f, -1}, true, -2, 1},
                      HoverCase{"just_outside_the_left_edge", {-1.55f, -1}, false, 0, 1},
                      HoverCase{"just_inside_the_top", {-1, 0.45f}, true, -2, 1},
                      HoverCase{"just_above_the_top", {-1, 0.55f}, false, 0, 1},
                      HoverCase{"left_of_the_origin", {-0.01f, -1}, true, -2, 1},
                      HoverCase{"on_the_origin_line", {0, -1}, true, 2, -1},
                      HoverCase{"right_half", {1.4f, -2.4f}, true, 2, -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ColorsTest, AWrongBucketOverTheJarShakesItOnceUntilAPassIsOver) {
  Load();
  UntilReady();
  MiddleBucket& jar = *game().currentMiddleBucket;
  Press(AWrongBucket().object());
  MoveTo({-1, -1});
  EXPECT_EQ(jar.skelAnim->CurrentAnimationName(), "incorrect");
  EXPECT_FALSE(jar.canPlayBadAnim);
  Run("expect sound wrong");
  // These moves run from x -1 to -0.62, all inside the jar. While canPlayBadAnim is false they may
  // not start the sound again, or it would repeat in each frame of hovering.
  for (int i = 0; i < 20; ++i) MoveTo({-1 + 0.02f * static_cast<float>(i), -1});  // hovering on
  EXPECT_EQ(audio().CountStarts("wrong"), 1);
  world().Advance(1.0);  // a pass of "incorrect" is over: "idle" follows
  EXPECT_TRUE(jar.canPlayBadAnim);
  EXPECT_EQ(jar.skelAnim->CurrentAnimationName(), "idle");
  // The flag is true again after the pass, so one more move with the finger still down shakes the
  // jar a second time.
  MoveTo({-0.5f, -1});
  EXPECT_EQ(audio().CountStarts("wrong"), 2);
  EXPECT_EQ(jar.skelAnim->CurrentAnimationName(), "incorrect");
  EXPECT_TRUE(game().canDrag);  // nothing was poured
}

// A bucket let go anywhere goes home in 0.5 s with the wrong-choice sound.
struct ReleaseCase {
  const char* name;
  bool rightBucket;
  Vec2 at;
};

class ColorsRelease : public ColorsTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ColorsRelease, SendsTheBucketHome) {
  const ReleaseCase& c = GetParam();
  Load();
  UntilReady();
  Bucket& bucket = c.rightBucket ? BucketNamed(Asked()) : AWrongBucket();
  const Vec3 home = bucket.object().position();
  Press(bucket.object());
  EXPECT_EQ(bucket.skelAnim->CurrentAnimationName(), "play");
  MoveTo(c.at);
  ReleaseAt(c.at);
  Run("expect sound wrong");
  EXPECT_FALSE(game().draggedBucket);
  EXPECT_EQ(bucket.skelAnim->CurrentAnimationName(), "idle");
  world().Advance(0.45);
  EXPECT_NE(bucket.object().position(), home);
  world().Advance(0.1);
  EXPECT_EQ(bucket.object().position(), home);
  EXPECT_TRUE(game().canDrag);
  EXPECT_EQ(Coins(), 0);
}

// The right bucket is let go above the jar's top (0.5) or below its bottom (-2.5), since inside
// the jar the move would pour before the release came. The wrong bucket cannot pour, so it may be
// let go over the jar.
INSTANTIATE_TEST_SUITE_P(
    Anywhere, ColorsRelease,
    ::testing::Values(ReleaseCase{"right_bucket_in_the_sky", true, {0, 3.5f}},
                      ReleaseCase{"right_bucket_on_empty_table", true, {0, -4.5f}},
                      ReleaseCase{"wrong_bucket_over_the_jar", false, {-1, -1}},
                      ReleaseCase{"wrong_bucket_far_away", false, {8, 4}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ColorsTest, ABucketCaughtOnItsWayHomeStillGoesHomeToItsPlace) {
  Load();
  UntilReady();
  Bucket& bucket = AWrongBucket();
  const Vec3 home = bucket.object().position();
  Press(bucket.object());
  MoveTo({0, 3.5f});
  ReleaseAt({0, 3.5f});
  world().Advance(0.25);  // half way home
  // Press aims at where the bucket is now, in mid-journey, and not at its place.
  Press(bucket.object());
  ASSERT_EQ(game().draggedBucket.Get(), &bucket);
  MoveTo({0, 4});
  // The first journey had 0.25 s left, so 0.3 s would have brought the bucket home if it still
  // ran. It has to stay one unit above the finger instead, at y 5.
  world().Advance(0.3);  // the old journey does not pull it on
  EXPECT_NEAR(bucket.object().position().y, 5, 1e-3);
  ReleaseAt({0, 4});
  world().Advance(0.6);
  // Home is still the place where the bucket stood at first, not the point where it was caught.
  EXPECT_EQ(bucket.object().position(), home);
}

TEST_F(ColorsTest, PressesAreIgnoredWhileATurnIsBuiltDuringTheNarrationAndAfterAPour) {
  Load();
  world().Advance(2.2);  // the stage is being built
  ASSERT_FALSE(game().currentBucketsList.empty());
  Press(game().currentBucketsList[0]->object());
  EXPECT_FALSE(game().draggedBucket);
  // Lifts the finger again, so that the next Press is a new touch and not a second press without a
  // release.
  ReleaseAt({0, 0});
  world().Advance(1.0);  // the narration plays (3 s)
  EXPECT_TRUE(audio().IsClipPlaying("rahnama"));
  Press(game().currentBucketsList[0]->object());
  EXPECT_FALSE(game().draggedBucket);
  ReleaseAt({0, 0});
  UntilReady();
  EXPECT_FALSE(audio().IsClipPlaying("rahnama"));
  Run("expect sound color" + std::to_string(static_cast<int>(Asked())));
  PourTheAskedColour();
  // From the pour until the next turn is ready, no bucket is taken.
  for (double t = 0; t < 2.5; t += 0.25) {
    // The list of shown buckets can be empty between two turns. A bucket from the full list is
    // pressed then, so that each round has something to try.
    Press(game().currentBucketsList.empty() ? game().bucketsList[0]->object()
                                            : game().currentBucketsList[0]->object());
    EXPECT_FALSE(game().draggedBucket) << t;
    ReleaseAt({0, 4});
    world().Advance(0.25);
  }
  UntilReady();
  Press(AWrongBucket().object());
  EXPECT_TRUE(game().draggedBucket);
}

TEST_F(ColorsTest, TheNarrationPlaysInTheFirstTurnOnly) {
  Load();
  UntilReady();
  EXPECT_TRUE(game().rahnamaAudioHavePlayed);
  EXPECT_EQ(audio().CountStarts("rahnama"), 1);
  PourTheAskedColour();
  ASSERT_TRUE(StepUntil([&] { return Coins() == 5; }, 5));
  UntilReady();
  EXPECT_EQ(audio().CountStarts("rahnama"), 1);
}

TEST_F(ColorsTest, LeavingDuringTheNarrationStopsIt) {
  Load();
  world().Advance(3.5);
  ASSERT_TRUE(audio().IsClipPlaying("rahnama"));
  game().ExitLevel();
  // One step has to silence the narration, while the menu itself may take up to 5 s to come.
  world().Step();
  EXPECT_FALSE(audio().IsClipPlaying("rahnama"));
  ASSERT_TRUE(StepUntil([&] { return SceneName() == "Main_Menu"; }, 5));
}

TEST_F(ColorsTest, ASecondFingerNeitherTakesOverNorPours) {
  Load();
  UntilReady();
  Bucket& held = AWrongBucket();
  Bucket& right = BucketNamed(Asked());
  const Vec3 rightHome = right.object().position();
  input().PointerDown(0, ScreenOf(held.object()));
  world().Step();
  input().PointerDown(1, ScreenOf(right.object()));
  world().Step();
  // Had finger 1 picked up its bucket, this move would pour: the colour is the asked one and the
  // point is inside the jar.
  input().PointerMove(1, Screen({-0.5f, -1}));
  world().Step();
  input().PointerUp(1, Screen({-0.5f, -1}));
  world().Step();
  EXPECT_EQ(game().draggedBucket.Get(), &held);
  EXPECT_EQ(right.object().position(), rightHome);
  EXPECT_TRUE(game().canDrag);
  EXPECT_EQ(Coins(), 0);
}

// ---------------------------------------------------------------- back key

TEST_F(ColorsTest, TheBackKeyPausesAndResumesInEveryPhaseOfATurn) {
  Load();
  // 0.5 s: before the first turn; 2.2 s: building; 4 s: narration.
  for (double at : {0.5, 1.7, 1.8}) {
    world().Advance(at);
    Run("key escape");
    Run("expect shown @/Canvas/Pause");
    EXPECT_TRUE(game().pause.isActivePausePanel);
    Run("key escape");
    Run("expect hidden @/Canvas/Pause");
  }
  UntilReady();
  // Paused: nothing is picked up.
  Run("key escape");
  Press(BucketNamed(Asked()).object());
  EXPECT_FALSE(game().draggedBucket);
  ReleaseAt({0, 0});
  Run("key escape");
  // Carrying a bucket: the pause sends it home; no pour under the panel.
  Bucket& bucket = BucketNamed(Asked());
  const Vec3 home = bucket.object().position();
  Press(bucket.object());
  Run("key escape");
  EXPECT_FALSE(game().draggedBucket);
  MoveTo({-0.5f, -1});
  EXPECT_TRUE(game().canDrag);
  // The game is still paused here, yet the bucket gets home in its 0.5 s. The way home runs on
  // under the panel, unlike the pour further down, which stands still.
  world().Advance(0.6);
  EXPECT_EQ(bucket.object().position(), home);
  ReleaseAt({-0.5f, -1});
  Run("key escape");
  // During the pour, the key still pauses and the pour waits for Resume.
  PourTheAskedColour();
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  // Unpaused, the 1 s fill and the 0.4 s way home would be long over and paid for, so 0 coins
  // shows that the pour is held.
  world().Advance(10);
  EXPECT_EQ(Coins(), 0);
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  ASSERT_TRUE(StepUntil([&] { return Coins() == 5; }, 5));
}

TEST_F(ColorsTest, DuringTheWinTheBackKeyDoesNothingAndThePanelCloses) {
  Load();
  UntilReady();
  Run("key escape");
  // Starts the win directly, without playing 11 turns. The panel opened just before has to close,
  // or it would cover the win.
  game().WinSection();
  world().Step();
  Run("expect hidden @/Canvas/Pause");
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  Press(BucketNamed(Asked()).object());
  EXPECT_FALSE(game().draggedBucket);
  ASSERT_TRUE(StepUntil([&] { return SceneName() == "Main_Menu"; }, 5));
}

// ---------------------------------------------------------------- bad scenes

TEST_F(ColorsTest, AColourWithoutItsBucketOrLabelIsNamedAndLeftOut) {
  Load({.withoutBucket = {3}, .withoutLabel = {7}});
  world().Step();
  EXPECT_TRUE(log.Contains("colour Sabz has no small bucket"));
  EXPECT_TRUE(log.Contains("colour Toosi has no name label"));
  // 11 colours less the two incomplete ones. Toosi still has its bucket in the scene, so the loop
  // below also checks that it is not offered as a wrong choice.
  EXPECT_EQ(game().allAvailableColorTypes.size(), 9u);
  for (int turn = 0; turn < 9; ++turn) {
    UntilReady();
    EXPECT_NE(Asked(), ColorType::Sabz);
    EXPECT_NE(Asked(), ColorType::Toosi);
    for (auto& b : game().currentBucketsList) EXPECT_NE(b->colorType, ColorType::Toosi);
    PourTheAskedColour();
    ASSERT_TRUE(StepUntil([&] { return Coins() == 5 * (turn + 1); }, 5));
  }
  ASSERT_TRUE(StepUntil([&] { return SceneName() == "Main_Menu"; }, 8));
}

struct TooLittleCase {
  const char* name;
  Fixture fixture;
};

class ColorsTooLittle : public ColorsTest, public ::testing::WithParamInterface<TooLittleCase> {};

TEST_P(ColorsTooLittle, ReturnsToTheMenuSayingWhy) {
  Load(GetParam().fixture);
  ASSERT_TRUE(StepUntil([&] { return SceneName() == "Main_Menu"; }, 5));
  EXPECT_TRUE(log.Contains("the colours game needs four colours and four bucket places"));
  EXPECT_EQ(Coins(), 0);
}

// In the first case eight of the 11 colours lose their bucket, which leaves three. In the second
// all the colours are there but one place is missing. Being one short of four on either side must
// end the visit.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ColorsTooLittle,
    ::testing::Values(TooLittleCase{"three_buckets", {.withoutBucket = {0, 1, 2, 3, 4, 5, 6, 7}}},
                      TooLittleCase{"three_places", {.places = 3}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kudak

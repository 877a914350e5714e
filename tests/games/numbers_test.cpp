/*
 * Plays the three number games and their menu in a simulated world and checks sounds, coins,
 * animations and scene changes. Text builders put together a scene's JSON; the shared fixture
 * writes short sound clips, registers the scene and runs its first step; the tests then tap, press
 * keys and advance time. Each game's fixture finds the game component, waits until touches count
 * and taps an item by its index. That wait has to come before a tap that should count, as earlier
 * touches are dropped. Many pauses sit just before or after a known delay, so changing a game's
 * timing or a clip's length shifts them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "games/numbers/aadad_menu.h"
#include "games/numbers/ballons_gameplay.h"
#include "games/numbers/bubbles_gameplay.h"
#include "games/numbers/cards_gameplay.h"
#include "platform/audio/audio.h"
#include "platform/io/prefs.h"
#include "kit/audio_controller.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

// Positions in a row across the board, 1.5 units apart.
std::string Positions(int count) {
  // Two texts grow side by side: the child objects P0, P1 and so on, and the list of their paths.
  // Both keep the same order, so entry i of the list is the object at place i.
  std::string children, list;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    // The height alternates between 1 and -2. With three positions x is -8, -6.5 and -5; with
    // twelve the last one stands at 8.5.
    children += std::string(i ? ", " : "") + R"({"name": "P)" + n + R"(", "position": [)" +
                std::to_string(-8.0 + 1.5 * i) + ", " + std::to_string(i % 2 ? -2 : 1) + "]}";
    list += std::string(i ? ", " : "") + "\"/Positions/P" + n + "\"";
  }
  // The object and the "positions" field come back in one string, parted by a comma and a newline.
  // Frame cuts the string at that mark, so the separator must not change on one side only.
  return R"({"name": "Positions", "children": [)" + children + "]},\n" + R"(  "positions": [)" + list + "]";
}

// Everything a number game's scene holds besides its items and its
// controller's own fields: `positions` ends the text, to be followed by
// the controller's object.
std::string Frame(int positions) {
  test::ServicesScene services;
  services.sfxMusics = {"sounds/click.wav", "sounds/click.wav", "sounds/click.wav", "sounds/click.wav"};
  const std::string p = Positions(positions);
  // The first comma followed by a newline is the one between the object and the list, because the
  // children are joined by a comma and a space.
  const size_t split = p.find(",\n");
  // The first half goes among the scene's objects. The second half, taken from two characters
  // after the split, becomes the first field of the Game object's controller, which is left open
  // for the caller to finish.
  return R"({"objects": [)" + services.Objects() + R"(
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},
    {"name": "Coins", "components": [{"type": "Text"}, {"type": "coinController", "mycoin": "/Coins"}]},
    {"name": "Stars", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "Win", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Pause"}]},
    )" + p.substr(0, split) + ",\n" + "{\"name\": \"Game\", \"components\": [{" + p.substr(split + 2) +
         R"(, "winStars": "/Stars", "winSound": "sounds/win.wav", "pausePanel": "/Canvas/Pause")";
}

// A hidden template on a hit layer.
std::string Template(const std::string& name, const std::string& layer, const std::string& component) {
  // The text ends with a comma and a newline because the scene builders insert templates in front
  // of another object; without the comma the objects array would not parse.
  return R"({"name": ")" + name + R"(", "active": false, "layer": ")" + layer +
         R"(", "components": [{"type": "SkeletalAnimation"}, {"type": "BoxCollider2D", "size": [1.2, 1.2]}, )" +
         component + "]},\n";
}

// Common ground of the game and menu fixtures. The clip lengths written in Boot are part of the
// tests: a number's voice lasts 0.6 s, so half of it is 0.3 s.
class NumbersTest : public test::GameTest {
 protected:
  // Hides the base Boot and calls it once the clips and scenes exist. The ASSERT macros return
  // from this function only, so a test goes on after a failed write, with the failure recorded.
  void Boot(const std::string& scene, const std::string& json) {
    for (const char* c : {"sounds/click.wav", "sounds/win.wav", "sounds/stars.wav", "sounds/right.wav",
                          "sounds/wrong.wav", "sounds/arrive.wav", "sounds/plane.wav", "sounds/flip.wav",
                          "sounds/deal.wav", "voices/how_to.wav"})
      ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, 0.3));
    // Eight seconds, so that a test can still find the instruction playing when touches come on;
    // the usual how_to clip lasts 0.3 s.
    ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/how_to_long.wav", 8));
    for (int n = 1; n <= 10; ++n) ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/n" + std::to_string(n) + ".wav", 0.6));
    AddScene(scene, json);
    AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
    GameTest::Boot(scene);
    world().Step();  // the scene's Start
  }
  Audio& audio() { return world().System<Audio>(); }
  // Reads the stored number and not the label, so a test sees a payment as soon as it reaches the
  // preferences.
  int Coins() { return world().System<Prefs>().GetInt("coins"); }
  bool InMainMenu() { return world().System<SceneManager>().activeSceneName() == "Main_Menu"; }
};

// ---------------------------------------------------------------- balloons

std::string BalloonsScene(int count, int countToPlay, int positions = 3) {
  // Makes templates B1 to B<count> and a numbersList entry for each, tying the number to its voice
  // and balloon. Boot writes voices for 1 to 10 only, so count should stay within that.
  std::string templates, list;
  for (int n = 1; n <= count; ++n) {
    const std::string name = "B" + std::to_string(n);
    templates += Template(name, "Ballon", R"({"type": "Ballon", "skelAnim": "/)" + name + R"("})");
    list += std::string(n > 1 ? ", " : "") + R"({"number": )" + std::to_string(n) + R"(, "audio": "voices/n)" +
            std::to_string(n) + R"(.wav", "ballon": "/)" + name + R"("})";
  }
  std::string f = Frame(positions);
  // The templates go in just before the camera, whose opening text serves as the marker. Each
  // template brings its own trailing comma, which keeps the array well formed.
  f.insert(f.find(R"({"name": "Main Camera")"), templates);
  // Frame left four levels open besides the controller itself. The closing run ends, in this
  // order, numbersList, the controller, its components array, the Game object, the objects array
  // and the scene.
  return f + R"(, "type": "Ballons_GamePlay", "countToPlay": )" + std::to_string(countToPlay) +
         R"(, "roundCompletedStarsSound": "sounds/stars.wav", "finalWinPanel": "/Win",
         "commingBallonsSound": "sounds/arrive.wav", "correctSelectSound": "sounds/right.wav",
         "incorrectSelectSound": "sounds/wrong.wav", "numbersList": [)" + list + "]}]}]}";
}

class BalloonsTest : public NumbersTest {
 protected:
  Ballons_GamePlay& game() { return *world().FindComponent<Ballons_GamePlay>(); }
  void UntilTouchable() { ASSERT_TRUE(StepUntil([this] { return game().canDrag; }, 10)); }
  // Looks up the asked number among the balloons now in the game and gives its index, or -1 if it
  // is not there. Balloons join the list one at a time, so call it after UntilTouchable.
  int Right() {
    for (size_t k = 0; k < game().ballonsInGame.size(); ++k)
      if (game().ballonsInGame[k]->ballonNumber == game().currectNumber.number) return static_cast<int>(k);
    return -1;
  }
  // Index 0, unless the right balloon stands there, then 1. It needs two balloons in the game.
  int Wrong() { return Right() == 0 ? 1 : 0; }
  // The index is put into the command's text, so a tap names the list entry at that moment; the
  // same index means another balloon in the next turn.
  void Tap(int k) { Run("tap @Ballons_GamePlay.ballonsInGame[" + std::to_string(k) + "]"); }
};

// The times are cut to a 0.6 s voice: at about 2.8 s the number is being said already, and at
// about 3.0 s half of it has still not passed.
TEST_F(BalloonsTest, ATurnShowsTheAskedNumberOnceBesideTwoOthersAndTakesTouchesAfterHalfItsVoice) {
  Boot("Ballons", BalloonsScene(10, 5));
  // Five turns need five numbers out of the ten. The strict comparison below also rules out a
  // number chosen twice.
  ASSERT_EQ(game().selectedListToPlay.size(), 5u);
  for (size_t i = 1; i < 5; ++i)  // the list's order: ascending
    EXPECT_LT(game().selectedListToPlay[i - 1].number, game().selectedListToPlay[i].number);
  Run("expect hidden @/Stars");
  Run("expect hidden @/Win");
  world().Advance(2.3);
  EXPECT_FALSE(game().canDrag);
  // While they arrive and before half of the spoken number, touches count for nothing.
  world().Advance(0.5);
  // Balloon 0 may be the right one or a wrong one, so both sounds have to be absent.
  Tap(0);
  Run("expect no sound wrong");
  Run("expect no sound right");
  Run("expect sound n" + std::to_string(game().currectNumber.number));
  world().Advance(0.2);
  EXPECT_FALSE(game().canDrag);
  UntilTouchable();
  // A set drops duplicates, so a size of three means three different numbers; together with the
  // next check, the asked one is shown exactly once.
  std::set<int> shown;
  for (auto& b : game().ballonsInGame) shown.insert(b->ballonNumber);
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown.contains(game().currectNumber.number));
}

TEST_F(BalloonsTest, WithEffectsOffTheNumberIsNotSaidYetTouchesWaitForHalfItsLength) {
  Boot("Ballons", BalloonsScene(10, 5));
  world().FindComponent<AudioController>()->UpdateSfxAudio(false);
  // The third balloon entering the list is the reference point for the timing below, which leaves
  // out how long the arrivals before it took.
  ASSERT_TRUE(StepUntil([this] { return game().ballonsInGame.size() == 3; }, 4));
  // The last balloon scales in over 0.4 s; then half of the 0.6 s voice.
  world().Advance(0.45);
  // 0.45 s is just past the scaling, so most of the 0.3 s wait is still ahead. A game that skipped
  // the wait along with the silent voice would be touchable here.
  EXPECT_FALSE(game().canDrag);
  UntilTouchable();
  Run("expect sound arrive");  // a one-shot: heard whatever the switch
  // Counts every start since boot, so a voice that had begun and ended earlier would be found too.
  EXPECT_EQ(audio().CountStarts("n" + std::to_string(game().currectNumber.number)), 0);
}

TEST_F(BalloonsTest, AWrongBalloonMayBeTouchedAgainAndARightOnePaysThreeOnceTheTurnIsSolved) {
  // Two turns, because the end of the test watches the first turn's balloons give way to those of
  // the second.
  Boot("Ballons", BalloonsScene(10, 2));
  UntilTouchable();
  // Keeps hold of the balloon itself, so that the checks stay with it whatever the list does.
  Ballon& wrong = *game().ballonsInGame[static_cast<size_t>(Wrong())];
  Tap(Wrong());
  Run("expect sound wrong");
  EXPECT_EQ(wrong.skelAnim->CurrentAnimationName(), "incorrect");
  const double started = wrong.skelAnim->GetCurrent(0).trackTime();
  world().Advance(0.3);
  Tap(Wrong());  // during its reaction: the sound again, the animation goes on
  Run("expect sound wrong");
  // The track has to be at least 0.25 s further on after the 0.3 s wait. An animation started
  // afresh by the second tap would be back near zero.
  EXPECT_GT(wrong.skelAnim->GetCurrent(0).trackTime(), started + 0.25);
  EXPECT_TRUE(game().canDrag);
  EXPECT_EQ(Coins(), 0);
  const int right = Right();
  Tap(right);
  Run("expect sound right");
  // The three coins are there at the tap, before the reaction ends and before roundCompleted is
  // set.
  EXPECT_EQ(Coins(), 3);
  EXPECT_FALSE(game().canDrag);
  // Touched again after the turn is solved: nothing.
  Tap(right);
  Tap(Wrong());
  Run("expect no sound right");
  Run("expect no sound wrong");
  EXPECT_EQ(Coins(), 3);
  // The "correct" reaction ends the turn: stars, then the balloons fly away.
  const std::vector<Ref<Ballon>> first = game().ballonsInGame;
  ASSERT_TRUE(StepUntil([this] { return game().roundCompleted; }, 2));
  Run("until shown @/Stars 1");
  Run("expect sound stars");
  ASSERT_TRUE(StepUntil([&] { return !first[0]; }, 6));
  // The other two are gone in the same step as the first one: the old balloons are removed
  // together.
  EXPECT_FALSE(first[1]);
  EXPECT_FALSE(first[2]);
  EXPECT_FALSE(game().roundCompleted);  // the next turn
  // The first balloon of the next turn is in the list already, so clearing the old ones and
  // starting anew fall within one step.
  EXPECT_EQ(game().ballonsInGame.size(), 1u);
}

TEST_F(BalloonsTest, TheStarsCelebrateOverTheBalloonTouched) {
  Boot("Ballons", BalloonsScene(10, 5));
  std::set<int> places;
  // Four of the five turns, because no stars follow the last one.
  for (int t = 0; t < 4; ++t) {
    UntilTouchable();
    const int right = Right();
    places.insert(right);
    // The place is noted before the tap, while the balloon surely still stands there.
    const Vec3 at = game().ballonsInGame[static_cast<size_t>(right)]->object().position();
    Tap(right);
    ASSERT_TRUE(StepUntil([this] { return game().roundCompleted; }, 2));
    world().Step();  // the celebration begins
    // The count rises by one per turn, which shows that the place below is read after this turn's
    // celebration began and not left over from the turn before.
    ASSERT_EQ(audio().CountStarts("stars"), t + 1);
    const Vec3 stars = world().FindPath("/Stars")->position();
    EXPECT_NEAR(stars.x, at.x, 1e-4) << t;
    EXPECT_NEAR(stars.y, at.y, 1e-4) << t;
  }
  EXPECT_GT(places.size(), 1u);  // not one place every turn
}

// The key has to do what a tap on the right balloon does, with the same sound, animation and
// payment, even while another balloon is reacting.
TEST_F(BalloonsTest, TheDevelopmentKeyTouchesTheRightBalloonAndLeavesNoneTouchable) {
  Boot("Ballons", BalloonsScene(10, 2));
  UntilTouchable();
  Tap(Wrong());  // still reacting when the key comes
  Run("key v");
  Run("expect sound right");
  const int right = Right();
  EXPECT_EQ(game().ballonsInGame[static_cast<size_t>(right)]->skelAnim->CurrentAnimationName(), "correct");
  EXPECT_FALSE(game().canDrag);
  EXPECT_EQ(Coins(), 3);
  // The second press finds the turn solved already and pays nothing more.
  Run("key v");
  EXPECT_EQ(Coins(), 3);
  ASSERT_TRUE(StepUntil([this] { return game().roundCompleted; }, 2));
  // Through the stars no balloon takes a touch.
  world().Step();
  // All three places are tried, the right balloon's among them, so neither judging sound may be
  // heard.
  for (int k = 0; k < 3; ++k) Tap(k);
  Run("expect no sound right");
  Run("expect no sound wrong");
  EXPECT_EQ(Coins(), 3);
  // The next turn as usual.
  UntilTouchable();
  EXPECT_EQ(game().ballonsInGame.size(), 3u);
  Tap(Right());
  // Three from the key and three from this tap: the turn solved by the key did not upset the next
  // one.
  EXPECT_EQ(Coins(), 6);
}

// One set of turn counts for a parameterized suite; the balloon, bubble and card suites share this
// type. The name goes into the test's name.
struct TurnsCase {
  const char* name;
  int countToPlay;
};

class BalloonsTurns : public BalloonsTest, public ::testing::WithParamInterface<TurnsCase> {};

TEST_P(BalloonsTurns, EveryTurnPaysThreeTheStarsComeBetweenTurnsOnlyAndTheWinLeadsToTheMainMenu) {
  const int turns = GetParam().countToPlay;
  Boot("Ballons", BalloonsScene(10, turns));
  int stars = 0;
  for (int t = 0; t < turns; ++t) {
    UntilTouchable();
    Tap(Right());
    // Every balloon turn pays, the last one included. With five turns the coins run 3, 6, 9, 12,
    // 15.
    EXPECT_EQ(Coins(), 3 * (t + 1));
    ASSERT_TRUE(StepUntil([this] { return game().roundCompleted; }, 2));
    // Stars are awaited only when another turn follows, so five turns give four celebrations. The
    // count of sound starts after the loop would show one too many at the end.
    if (t + 1 < turns) {
      ASSERT_TRUE(StepUntil([this] { return world().FindPath("/Stars")->activeSelf(); }, 1));
      ++stars;
    }
  }
  EXPECT_EQ(audio().CountStarts("stars"), stars);
  EXPECT_EQ(stars, turns - 1);
  // The last turn's balloons stay under the win panel.
  EXPECT_EQ(game().ballonsInGame.size(), 3u);
  Run("expect hidden @/Win");
  Run("until shown @/Win 2.5");
  Run("expect sound win");
  EXPECT_EQ(world().FindPath("/Win")->GetComponent<SkeletalAnimation>()->CurrentAnimationName(), "play");
  ASSERT_TRUE(StepUntil([this] { return InMainMenu(); }, 6));
  EXPECT_EQ(Coins(), 3 * turns);
}

INSTANTIATE_TEST_SUITE_P(CountToPlay, BalloonsTurns,
                         ::testing::Values(TurnsCase{"one_turn", 1}, TurnsCase{"two_turns", 2},
                                           TurnsCase{"default_five", 5}),
                         [](const auto& tc) { return test::CaseName(tc.param.name); });

// The three numbers go straight into BalloonsScene, and log is the text expected in the log when
// the game refuses to start.
struct BadBalloonsCase {
  const char* name;
  int numbers, countToPlay, positions;
  const char* log;
};

class BalloonsBadScene : public BalloonsTest, public ::testing::WithParamInterface<BadBalloonsCase> {};

TEST_P(BalloonsBadScene, TheGameStaysIdleWithALogLineAndTheBackKeyStillLeads) {
  const auto& c = GetParam();
  Boot("Ballons", BalloonsScene(c.numbers, c.countToPlay, c.positions));
  // Long enough to tell an idle game from a slow one: in a good scene all three balloons are there
  // within 4 s.
  world().Advance(5);
  EXPECT_TRUE(log.Contains(c.log));
  EXPECT_TRUE(game().ballonsInGame.empty());
  EXPECT_FALSE(game().canDrag);
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  Run("tap @/Canvas/Pause");  // nothing there: the panel's buttons are the scene's
  game().ExitLevel();
  ASSERT_TRUE(StepUntil([this] { return InMainMenu(); }, 4));
}

// The first two cases break the rule that countToPlay is at least one and no more than the numbers
// listed; the third gives a turn's three balloons only two places.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalloonsBadScene,
    ::testing::Values(BadBalloonsCase{"fewer_numbers_than_turns", 4, 5, 3, "Teedad aadade entekhab shode monaseb nist."},
                      BadBalloonsCase{"no_turns", 10, 0, 3, "Teedad aadade entekhab shode monaseb nist."},
                      BadBalloonsCase{"two_positions", 10, 5, 2, "2 positions for 3 items"}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

// ---------------------------------------------------------------- bubbles

std::string BubblesScene(int countToPlay, const std::string& howTo = "voices/how_to.wav", int positions = 10) {
  // Unlike the balloons, the number and the voice belong to the template itself, so numbersList
  // holds only the paths of the templates. The ten default positions give each bubble one.
  std::string templates, list;
  for (int n = 1; n <= 10; ++n) {
    const std::string name = "U" + std::to_string(n);
    templates += Template(name, "Bubble", R"({"type": "Bubble", "numberType": )" + std::to_string(n) +
                                              R"(, "skelAnim": "/)" + name + R"(", "bubbleNameAudio": "voices/n)" +
                                              std::to_string(n) + R"(.wav"})");
    list += std::string(n > 1 ? ", " : "") + "\"/" + name + "\"";
  }
  templates += R"({"name": "Plane", "components": [{"type": "SkeletalAnimation"}]},)";
  std::string f = Frame(positions);
  f.insert(f.find(R"({"name": "Main Camera")"), templates);
  return f + R"(, "type": "Bubbles_GamePlay", "countToPlay": )" + std::to_string(countToPlay) +
         R"(, "roundCompleteStarsSound": "sounds/stars.wav", "winAnimPanel": "/Win", "havapeyma": "/Plane",
         "howToPlaySound": ")" + howTo + R"(", "correctSelectAudio": "sounds/right.wav",
         "incorrectSelectAudio": "sounds/wrong.wav", "havapeymaAudio": "sounds/plane.wav", "numbersList": [)" +
         list + "]}]}]}";
}

class BubblesTest : public NumbersTest {
 protected:
  Bubbles_GamePlay& game() { return *world().FindComponent<Bubbles_GamePlay>(); }
  // Until the bubbles of a new turn take touches (touches stay on from
  // the turn before while the aeroplane flies).
  void UntilTouchable() {
    // Three conditions together: canDrag alone may be left over from the last turn, and a list of
    // fewer than ten means that bubbles are still arriving.
    ASSERT_TRUE(StepUntil(
        [this] { return game().canDrag && !game().roundCompleted && game().bubblesInGame.size() == 10; }, 12));
  }
  // The bubbles stand in the list in the order of their numbers, so number n is at index n - 1.
  void Tap(int number) { Run("tap @Bubbles_GamePlay.bubblesInGame[" + std::to_string(number - 1) + "]"); }
  Bubble& BubbleOf(int number) { return *game().bubblesInGame[static_cast<size_t>(number - 1)]; }
  // Pops every bubble in order from the next one.
  void PopAll() {
    // currentNumber is read once, at the start. It goes back to 1 when the tenth bubble pops, so a
    // loop that read it each time would not see the end.
    for (int n = game().currentNumber; n <= 10; ++n) Tap(n);
  }
};

TEST_F(BubblesTest, TheAeroplaneFliesByBeforeTheBubblesAndTheFirstTurnSpeaksItsInstruction) {
  Boot("Bubbles", BubblesScene(5));
  Run("expect hidden @/Plane");
  // The aeroplane appears about 3 s after the start; 0.05 s more puts the check just inside its
  // flight.
  world().Advance(3.05);
  Run("expect shown @/Plane");
  Run("expect sound plane");
  Run("until hidden @/Plane 1.2");
  EXPECT_FALSE(game().canDrag);
  UntilTouchable();
  Run("expect sound how_to");
  EXPECT_EQ(game().bubblesInGame.size(), 10u);
  EXPECT_TRUE(game().canScallingNumbers);
}

TEST_F(BubblesTest, ABubbleOutOfOrderIsWrongAndTheNextNumberStaysNext) {
  Boot("Bubbles", BubblesScene(5));
  UntilTouchable();
  Tap(1);
  Run("expect sound right");
  EXPECT_EQ(game().currentNumber, 2);
  // Just past the 0.4 s delay of the voice.
  world().Advance(0.45);
  Run("expect sound n1");  // said 0.4 s after the pop
  Tap(3);
  Run("expect sound wrong");
  EXPECT_EQ(BubbleOf(3).skelAnim->CurrentAnimationName(), "incorrect");
  EXPECT_EQ(game().currentNumber, 2);
  // Touched again during its reaction: the sound, no new animation.
  world().Advance(0.3);
  const double t = BubbleOf(3).skelAnim->GetCurrent(0).trackTime();
  Tap(3);
  Run("expect sound wrong");
  // Time went on by 0.3 s before the second tap, so a restarted animation would now be behind the
  // stored time and not ahead of it.
  EXPECT_GT(BubbleOf(3).skelAnim->GetCurrent(0).trackTime(), t);
  // The wrong reaction is over 1.3 s after its tap: the bubble is idle again, isPlaying is
  // cleared, and it can be popped when its number comes.
  world().Advance(1);
  EXPECT_EQ(BubbleOf(3).skelAnim->CurrentAnimationName(), "idle");
  EXPECT_FALSE(BubbleOf(3).isPlaying);
  Tap(2);
  EXPECT_EQ(game().currentNumber, 3);
  // Bubble 1 shrinks away after its "correct".
  EXPECT_NEAR(BubbleOf(1).object().localScale().x, 0, 1e-4);
}

// A wrong reaction ends by going back to "idle". If the bubble is popped in the meantime, that
// ending must not replace "correct" or keep the bubble from shrinking.
TEST_F(BubblesTest, ABubbleTouchedTooEarlyPopsInItsTurnEvenDuringItsWrongReaction) {
  Boot("Bubbles", BubblesScene(5));
  UntilTouchable();
  Tap(2);
  Run("expect sound wrong");
  ASSERT_EQ(BubbleOf(2).skelAnim->CurrentAnimationName(), "incorrect");
  Tap(1);
  Tap(2);  // its turn, its wrong reaction still playing
  Run("expect sound right");
  EXPECT_EQ(game().currentNumber, 3);
  EXPECT_EQ(BubbleOf(2).skelAnim->CurrentAnimationName(), "correct");
  world().Advance(1.5);  // the pop's second and the shrink
  EXPECT_NEAR(BubbleOf(2).object().localScale().x, 0, 1e-4);
  EXPECT_EQ(BubbleOf(2).skelAnim->CurrentAnimationName(), "correct");  // no "idle" after it
  // Nothing is left where it was to be judged wrong.
  Tap(2);
  Run("expect no sound wrong");
  Tap(3);
  Run("expect sound right");
}

TEST_F(BubblesTest, TheDevelopmentKeyPopsEveryBubbleLeftAndTheNextTurnStartsAtOne) {
  // Three turns, because the last one pays nothing: the first two then bring 10 and 20 coins.
  Boot("Bubbles", BubblesScene(3));
  UntilTouchable();
  Tap(1);
  Tap(3);  // wrong, and still reacting when the key comes
  Run("expect sound wrong");
  Run("key v");
  Run("expect sound right");
  EXPECT_TRUE(game().roundCompleted);
  // The counter is back at 1 as soon as the turn is solved, well before the next bubbles arrive.
  EXPECT_EQ(game().currentNumber, 1);
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(BubbleOf(n).skelAnim->CurrentAnimationName(), "correct") << n;
  Run("key v");  // a solved turn is not solved again
  world().Advance(1.5);
  for (int n = 1; n <= 10; ++n) EXPECT_NEAR(BubbleOf(n).object().localScale().x, 0, 1e-4) << n;
  Tap(5);  // where a bubble was, through the stars
  Run("expect no sound wrong");
  // Ten and not twenty: the second press of the key did not pay the turn again.
  EXPECT_EQ(Coins(), 10);
  UntilTouchable();  // the second turn, from 1
  EXPECT_EQ(game().currentNumber, 1);
  PopAll();
  EXPECT_TRUE(game().roundCompleted);
  // The payment comes one step after the last pop, so the coins are read only after a step.
  world().Step();
  EXPECT_EQ(Coins(), 20);
}

// The looks at bubble 1 fall about 0.05, 0.45 and 1.45 s after touches come on: swollen, at rest,
// swollen again.
TEST_F(BubblesTest, TheHintPulsesTheNextOfOneToFourInTheFirstTurnOnly) {
  Boot("Bubbles", BubblesScene(2));
  UntilTouchable();
  EXPECT_TRUE(game().scalingSequence);
  world().Advance(0.05);  // early in the punch: bubble 1 swells, the others rest
  EXPECT_GT(BubbleOf(1).object().localScale().x, 1.2f);
  EXPECT_NEAR(BubbleOf(2).object().localScale().x, 1, 1e-4);
  world().Advance(0.4);
  EXPECT_NEAR(BubbleOf(1).object().localScale().x, 1, 1e-3);
  world().Advance(1);  // and again after a second
  EXPECT_GT(BubbleOf(1).object().localScale().x, 1.2f);
  // Popping 1, 2 and 3 hands the hint on to the next number; popping 4 ends it, though six bubbles
  // are left.
  for (int n = 1; n <= 3; ++n) {
    Tap(n);
    EXPECT_TRUE(game().scalingSequence) << n;
  }
  Tap(4);
  EXPECT_FALSE(game().scalingSequence);
  PopAll();
  EXPECT_TRUE(game().roundCompleted);
  EXPECT_EQ(game().currentNumber, 1);
  UntilTouchable();  // the second turn
  EXPECT_FALSE(game().canScallingNumbers);
  EXPECT_FALSE(game().scalingSequence);
  // Counted over both turns: the second one gives neither the hint nor the spoken instruction.
  EXPECT_EQ(audio().CountStarts("how_to"), 1);
}

class BubblesTurns : public BubblesTest, public ::testing::WithParamInterface<TurnsCase> {};

TEST_P(BubblesTurns, EverySolvedTurnButTheLastPaysTenAndTheWinLeadsToTheMainMenu) {
  const int turns = GetParam().countToPlay;
  Boot("Bubbles", BubblesScene(turns));
  for (int t = 0; t < turns; ++t) {
    UntilTouchable();
    PopAll();
    ASSERT_TRUE(game().roundCompleted);
    world().Step();
    // The last turn adds nothing, so the sum stops at turns - 1. With three turns it reads 10, 20,
    // 20; with a single turn it stays 0.
    EXPECT_EQ(Coins(), 10 * std::min(t + 1, turns - 1)) << t;
  }
  // The win is due about 2.2 s after the last turn. At 2.1 s the panel is still hidden, and the
  // 0.3 s allowed below covers the moment it appears.
  world().Advance(2.1);  // 1 s, then the win's 1.2 s pause
  Run("expect hidden @/Win");
  Run("until shown @/Win 0.3");
  Run("expect sound win");
  EXPECT_EQ(audio().CountStarts("stars"), turns - 1);
  ASSERT_TRUE(StepUntil([this] { return InMainMenu(); }, 6));
  EXPECT_EQ(Coins(), 10 * (turns - 1));
}

INSTANTIATE_TEST_SUITE_P(CountToPlay, BubblesTurns,
                         ::testing::Values(TurnsCase{"one_turn", 1}, TurnsCase{"three_turns", 3},
                                           TurnsCase{"default_five", 5}),
                         [](const auto& tc) { return test::CaseName(tc.param.name); });

TEST_F(BubblesTest, LeavingWhileTheInstructionPlaysStopsIt) {
  Boot("Bubbles", BubblesScene(5, "voices/how_to_long.wav"));
  UntilTouchable();
  world().Step();
  // Makes sure the clip is really playing; otherwise the check after ExitLevel would pass without
  // proving anything.
  ASSERT_TRUE(audio().IsClipPlaying("how_to_long"));
  game().ExitLevel();
  // No step lies between, so the sound has to stop in ExitLevel itself and not when the scene is
  // left.
  EXPECT_FALSE(audio().IsClipPlaying("how_to_long"));
  ASSERT_TRUE(StepUntil([this] { return InMainMenu(); }, 4));
}

TEST_F(BubblesTest, TheBackKeyOpensThePausePanelUnderWhichNoTouchCounts) {
  Boot("Bubbles", BubblesScene(5));
  UntilTouchable();
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  Tap(1);
  EXPECT_EQ(game().currentNumber, 1);
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  // The same tap as before now counts, so it was the panel that held the first one back.
  Tap(1);
  EXPECT_EQ(game().currentNumber, 2);
}

// ---------------------------------------------------------------- cards

std::string CardsScene(int countToPlay, const std::set<int>& missing = {}, int positions = 12) {
  // missing leaves out the templates of those numbers, and a negative countToPlay leaves the field
  // out, so that the component's own default applies.
  std::string templates, list;
  for (int n = 1; n <= 10; ++n) {
    if (missing.contains(n)) continue;
    const std::string name = "C" + std::to_string(n);
    templates += Template(name, "Card", R"({"type": "Card", "numberType": )" + std::to_string(n) + R"(, "skelAnim": "/)" +
                                            name + R"(", "boxCollider": "/)" + name + R"(", "cardNameAudio": "voices/n)" +
                                            std::to_string(n) + R"(.wav"})");
    // The separator depends on whether the list is empty and not on n, because number 1 may itself
    // be missing.
    list += std::string(list.empty() ? "" : ", ") + "\"/" + name + "\"";
  }
  std::string f = Frame(positions);
  f.insert(f.find(R"({"name": "Main Camera")"), templates);
  const std::string turns = countToPlay < 0 ? "" : R"(, "countToPlay": )" + std::to_string(countToPlay);
  return f + R"(, "type": "Cards_GamePlay")" + turns + R"(, "roundCompletedStarsSound": "sounds/stars.wav",
         "finalWinPanel": "/Win", "rahnamaAudio": "voices/how_to.wav", "commingCardsAudio": "sounds/deal.wav",
         "cardSelectAudio": "sounds/flip.wav", "correctSelectAudio": "sounds/right.wav",
         "incorrectSelectAudio": "sounds/wrong.wav", "cardsList": [)" + list + "]}]}]}";
}

class CardsTest : public NumbersTest {
 protected:
  Cards_GamePlay& game() { return *world().FindComponent<Cards_GamePlay>(); }
  void UntilTouchable() { ASSERT_TRUE(StepUntil([this] { return game().canDrag; }, 12)); }
  void Tap(size_t k) { Run("tap @Cards_GamePlay.inGameCardsList[" + std::to_string(k) + "]"); }
  Card& CardAt(size_t k) { return *game().inGameCardsList[k]; }
  // The indices of the deck's pairs.
  std::vector<std::pair<size_t, size_t>> Pairs() {
    // Groups the deck's indices by number. The map is ordered, so the pairs come out by rising
    // number, and within a pair the lower index comes first.
    std::map<Number, std::vector<size_t>> at;
    for (size_t k = 0; k < game().inGameCardsList.size(); ++k) at[CardAt(k).numberType].push_back(k);
    std::vector<std::pair<size_t, size_t>> out;
    for (auto& [n, ks] : at)
      if (ks.size() == 2) out.push_back({ks[0], ks[1]});
    return out;
  }
  // Gives the first card that bears another number than card k, or k itself when the deck holds no
  // other number.
  size_t NotMatching(size_t k) {
    for (size_t j = 0; j < game().inGameCardsList.size(); ++j)
      if (CardAt(j).numberType != CardAt(k).numberType) return j;
    return k;
  }
  void SolveTurn() {
    // Pairs() is worked out once, before the first tap, and takes in cards already matched as
    // well, so this expects a fresh deal.
    for (auto [a, b] : Pairs()) {
      Tap(a);
      Tap(b);
      // A third card is not accepted during the 0.4 s after a found pair, so the next pair has to
      // wait. Without the pause its first tap would be lost.
      world().Advance(0.5);
    }
  }
};

TEST_F(CardsTest, EachTurnDealsSixNumbersTwiceAtTheFixedPositions) {
  Boot("Cards", CardsScene(2));
  EXPECT_EQ(game().countToPlay, 2);
  UntilTouchable();
  Run("expect sound deal");
  Run("expect sound how_to");
  ASSERT_EQ(game().inGameCardsList.size(), 12u);
  // Twelve cards in six groups of exactly two: no number is dealt once, three or four times.
  EXPECT_EQ(Pairs().size(), 6u);
  // Card k lies at position k; only the numbers differ from deal to deal, not the places.
  for (size_t k = 0; k < 12; ++k)
    EXPECT_EQ(CardAt(k).object().position(), world().FindPath("/Positions/P" + std::to_string(k))->position()) << k;
}

TEST_F(CardsTest, TheDefaultIsFourTurns) {
  // A negative count leaves countToPlay out of the scene text, so the value checked is the
  // component's own.
  Boot("Cards", CardsScene(-1));
  EXPECT_EQ(game().countToPlay, 4);
  EXPECT_NEAR(game().waitTimeAfterPuzzleCompleted, 1.4, 1e-6);
}

TEST_F(CardsTest, ACardTouchedAgainIsPutBackWithoutJudging) {
  Boot("Cards", CardsScene(2));
  UntilTouchable();
  Tap(0);
  Run("expect sound flip");
  EXPECT_EQ(CardAt(0).skelAnim->CurrentAnimationName(), "select");
  // The first card picked is held in selectedCard1 until a second one is judged against it.
  // Touching the same card again empties it, so the next tap starts a new pair.
  EXPECT_EQ(game().selectedCard1.Get(), &CardAt(0));
  Tap(0);
  Run("expect sound flip");
  EXPECT_EQ(CardAt(0).skelAnim->CurrentAnimationName(), "idle");
  EXPECT_FALSE(game().selectedCard1);
  Run("expect no sound wrong");
  Run("expect no sound right");
}

TEST_F(CardsTest, AWrongPairTurnsBothDownAndAThirdCardWaitsUntilAPairIsJudged) {
  Boot("Cards", CardsScene(2));
  UntilTouchable();
  const auto pairs = Pairs();
  const auto [a, b] = pairs[0];
  // A found pair: during the 0.4 s before its name is said, a third card
  // (the second of another pair) would pair up with the first card.
  Tap(a);
  Tap(b);
  Run("expect sound right");
  const auto [c, d] = pairs[1];
  Tap(d);
  // The tap on the third card is dropped, not kept for later: the card is neither marked nor
  // turned.
  EXPECT_FALSE(CardAt(d).correctCardPressed);
  EXPECT_NE(CardAt(d).skelAnim->CurrentAnimationName(), "select");
  world().Advance(0.45);
  Run("expect sound n" + std::to_string(static_cast<int>(CardAt(a).numberType)));
  EXPECT_TRUE(CardAt(a).correctCardPressed);
  // With its collider off, a found card can no longer be hit by a touch.
  EXPECT_FALSE(CardAt(a).boxCollider->enabled());
  // A wrong pair: both play "incorrect" and are touchable again after it.
  const size_t other = NotMatching(c);
  Tap(c);
  Tap(other);
  Run("expect sound wrong");
  EXPECT_EQ(CardAt(c).skelAnim->CurrentAnimationName(), "incorrect");
  EXPECT_EQ(CardAt(other).skelAnim->CurrentAnimationName(), "incorrect");
  // The first card is let go as soon as the pair is judged wrong, while both cards are still
  // reacting.
  EXPECT_FALSE(game().selectedCard1);
  Tap(c);  // still reacting: ignored
  EXPECT_FALSE(game().selectedCard1);
  // Past the end of the "incorrect" reaction, after which the card can be picked once more.
  world().Advance(1.1);
  Tap(c);
  EXPECT_EQ(game().selectedCard1.Get(), &CardAt(c));
}

TEST_F(CardsTest, TheDevelopmentKeyMatchesEveryCardLeftOnceTheReactionsHaveEnded) {
  // When the key comes the deck is in a mixed state: one pair found, other cards touched but not
  // matched, the rest untouched. All twelve must end up matched.
  Boot("Cards", CardsScene(2));
  UntilTouchable();
  const auto pairs = Pairs();
  Tap(pairs[0].first);
  Tap(pairs[0].second);
  world().Advance(0.5);
  const size_t c = pairs[1].first, other = NotMatching(c);
  Tap(c);
  Tap(other);  // a wrong pair, reacting when the key comes
  Tap(pairs[2].first);
  Run("key v");
  EXPECT_FALSE(game().canDrag);
  Tap(pairs[3].first);  // no card is picked now
  EXPECT_NE(CardAt(pairs[3].first).skelAnim->CurrentAnimationName(), "select");
  // The turn is not solved at once as in the bubbles game; running reactions end first, so the
  // test waits for the flag.
  ASSERT_TRUE(StepUntil([this] { return game().roundCompleted; }, 4));
  for (size_t k = 0; k < 12; ++k) {
    EXPECT_TRUE(CardAt(k).correctCardPressed) << k;
    EXPECT_FALSE(CardAt(k).boxCollider->enabled()) << k;
  }
  EXPECT_FALSE(game().selectedCard1);
  EXPECT_FALSE(game().canDrag);
  Run("key v");
  world().Advance(0.9);
  // A single payment, although the key was pressed again after the turn was solved.
  EXPECT_EQ(Coins(), 10);
  UntilTouchable();  // the second turn: a fresh deal
  ASSERT_EQ(game().inGameCardsList.size(), 12u);
  // The second deal has its own cards; none may carry over the mark of a found pair.
  for (size_t k = 0; k < 12; ++k) EXPECT_FALSE(CardAt(k).correctCardPressed) << k;
  SolveTurn();
  ASSERT_TRUE(StepUntil([this] { return game().roundCompleted; }, 3));
}

class CardsTurns : public CardsTest, public ::testing::WithParamInterface<TurnsCase> {};

TEST_P(CardsTurns, ATurnEndsOnceASecondAfterItsLastPairAndTheLastPaysNothing) {
  const int turns = GetParam().countToPlay;
  Boot("Cards", CardsScene(turns));
  for (int t = 0; t < turns; ++t) {
    UntilTouchable();
    SolveTurn();
    // SolveTurn ends half a second after the last pair, so the flag, due a second after that pair,
    // is still to come.
    ASSERT_TRUE(StepUntil([this] { return game().roundCompleted; }, 3));
    EXPECT_FALSE(game().canDrag);
    world().Advance(0.9);
    // The same rule as for the bubbles: with two turns the coins read 10 and 10, with a single
    // turn 0.
    EXPECT_EQ(Coins(), 10 * std::min(t + 1, turns - 1)) << t;
  }
  EXPECT_EQ(audio().CountStarts("how_to"), 1);
  Run("until shown @/Win 1");
  Run("expect sound win");
  EXPECT_EQ(audio().CountStarts("stars"), turns - 1);
  ASSERT_TRUE(StepUntil([this] { return InMainMenu(); }, 6));
  EXPECT_EQ(Coins(), 10 * (turns - 1));
}

INSTANTIATE_TEST_SUITE_P(CountToPlay, CardsTurns,
                         ::testing::Values(TurnsCase{"one_turn", 1}, TurnsCase{"two_turns", 2},
                                           TurnsCase{"default_four", 4}),
                         [](const auto& tc) { return test::CaseName(tc.param.name); });

TEST_F(CardsTest, ANumberWithoutATemplateIsNeverDealt) {
  // Nine numbers are left, enough for the six of a turn. Three deals are looked through, as one
  // alone could lack the 4 by chance.
  Boot("Cards", CardsScene(3, {4}));
  EXPECT_TRUE(log.Contains("no card template for number 4"));
  for (int t = 0; t < 3; ++t) {
    UntilTouchable();
    for (size_t k = 0; k < 12; ++k) EXPECT_NE(CardAt(k).numberType, Number::Four);
    SolveTurn();
    ASSERT_TRUE(StepUntil([this] { return game().roundCompleted; }, 3));
    // Waits for the next deal to clear roundCompleted. After the third turn no deal follows, so
    // there winStarted() ends the wait.
    ASSERT_TRUE(StepUntil([this] { return !game().roundCompleted || game().winStarted(); }, 8));
  }
}

// missing and positions shape the scene; log is the reason the game must give for not starting.
struct BadCardsCase {
  const char* name;
  std::set<int> missing;
  int positions;
  const char* log;
};

class CardsBadScene : public CardsTest, public ::testing::WithParamInterface<BadCardsCase> {};

TEST_P(CardsBadScene, TheGameDoesNotStartAndSaysWhy) {
  Boot("Cards", CardsScene(2, GetParam().missing, GetParam().positions));
  world().Advance(5);
  EXPECT_TRUE(log.Contains(GetParam().log));
  EXPECT_TRUE(game().inGameCardsList.empty());
  // The pause panel still opens, so the player is not stuck in a game that never started.
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
}

// A turn needs six numbers and twelve places. Leaving out 1 to 5 leaves five templates, and eleven
// positions are one short.
INSTANTIATE_TEST_SUITE_P(Cases, CardsBadScene,
                         ::testing::Values(BadCardsCase{"five_templates", {1, 2, 3, 4, 5}, 12, "5 numbers have a card template"},
                                           BadCardsCase{"eleven_positions", {}, 11, "11 positions for 12 items"}),
                         [](const auto& tc) { return test::CaseName(tc.param.name); });

// ---------------------------------------------------------------- menu

class NumbersMenuTest : public NumbersTest {
 protected:
  // The two game scenes hold a single object each, just enough for a scene switch to arrive
  // somewhere. Main_Menu is added by the fixture's Boot.
  void BootMenu() {
    test::ServicesScene services;
    AddScene("Ballons", R"({"objects": [{"name": "BalloonsGame"}]})");
    AddScene("Cards", R"({"objects": [{"name": "CardsGame"}]})");
    Boot("6_Numbers_Menu", services.Scene(R"({"name": "Menu", "components": [{"type": "AadadMenu"}]})"));
  }
  AadadMenu& menu() { return *world().FindComponent<AadadMenu>(); }
  std::string Active() { return world().System<SceneManager>().activeSceneName(); }
};

TEST_F(NumbersMenuTest, TheFirstGameOpenedWinsAndTheOverlayCoversTheSwitch) {
  BootMenu();
  menu().OpenBallonsGame("Ballons");
  // The second choice and the back key both come while the first switch is under way, and neither
  // may change where it leads.
  menu().OpenCardsGame("Cards");
  Run("key escape");
  Run("expect shown @/LoadingScreen/Overlay");
  ASSERT_TRUE(StepUntil([this] { return Active() != "6_Numbers_Menu"; }, 4));
  EXPECT_EQ(Active(), "Ballons");
  // Three more seconds, so that a switch that had only been put off would show itself.
  world().Advance(3);
  EXPECT_EQ(Active(), "Ballons");
}

TEST_F(NumbersMenuTest, TheBackKeyReturnsToTheMainMenu) {
  BootMenu();
  world().Advance(0.2);
  Run("key escape");
  ASSERT_TRUE(StepUntil([this] { return InMainMenu(); }, 4));
}


// ---------------------------------------------------------------- pause

// Each numbers game paused just after a solved turn: its stars, its next
// turn and its voices wait under the panel and go on after Resume.
struct PauseCase {
  const char* name;
  // A plain function pointer. The scene builders take arguments, so the cases wrap them in lambdas
  // without captures, which convert to this type.
  std::string (*scene)();
  const char* gameType;
};
// GoogleTest finds this function by the type of its argument and prints the case's name in
// messages in place of the raw bytes of the struct.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class NumbersPause : public NumbersTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(NumbersPause, NothingMovesUnderThePanelAndResumeGoesOn) {
  Boot(GetParam().name, GetParam().scene());
  // All three games are reached through their common base, which has the canDrag and
  // roundCompleted that the test reads. A wrong type name gives a null pointer, caught on the next
  // line.
  auto* game = dynamic_cast<NumbersGameFrame*>(world().FindComponentByType(GetParam().gameType));
  ASSERT_TRUE(game);
  ASSERT_TRUE(StepUntil([game] { return game->canDrag && !game->roundCompleted; }, 12));
  Run("key v");  // the turn solved: the stars and the next turn follow
  world().Advance(0.2);
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  // A text of the whole state without the clock, compared before and after 5 s under the panel. A
  // timer, animation or sound that ran on and is part of that state would change it.
  const std::string paused = StateWithoutClock();
  const int coins = Coins();
  world().Advance(5);
  EXPECT_EQ(StateWithoutClock(), paused);
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  world().Advance(0.5);
  // Half a second after Resume the state has to differ; otherwise the game would have stayed
  // frozen.
  EXPECT_NE(StateWithoutClock(), paused);
  // Only a loss of coins is ruled out, as the games pay at different moments: the balloons at the
  // touch itself, before the pause, the cards only after the turn has ended.
  EXPECT_GE(Coins(), coins);
}

// BalloonsScene(3, 3) is just enough, since a game needs at least as many numbers as turns. With
// three turns, the one solved before the pause is not the last, so stars and another turn are
// still to come.
INSTANTIATE_TEST_SUITE_P(
    Games, NumbersPause,
    ::testing::Values(PauseCase{"Balloons", [] { return BalloonsScene(3, 3); }, "Ballons_GamePlay"},
                      PauseCase{"Bubbles", [] { return BubblesScene(3); }, "Bubbles_GamePlay"},
                      PauseCase{"Cards", [] { return CardsScene(3); }, "Cards_GamePlay"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kudak

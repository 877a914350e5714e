/*
 * Drives a drag-and-drop animal puzzle from its carousel menu through scattering, solving, coin
 * credit and the way back, checking the state after simulated time. Two builder functions write
 * the scene as JSON text, and the fixture stores it with generated sound files, boots it and
 * offers helpers that wait for, solve or inspect an animal. Tests run in that order: load, open
 * the menu, start an animal, wait until its pieces have scattered, then drag. Input goes through
 * textual commands for the most part, and results are read from component fields, saved coins,
 * sound counts and the log. Parameterized suites repeat one scenario for several moments or kinds
 * of data.
 */
#include <gtest/gtest.h>

#include "games/animals/animals_puzzle_gameplay.h"
#include "platform/scene/asset_library.h"
#include "platform/audio/audio.h"
#include "platform/core/input.h"
#include "platform/render/camera.h"
#include "platform/io/prefs.h"
#include "rewards/coin_controller.h"
#include "kit/game_controller.h"
#include "support/game_test.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

// An animal with two pieces side by side; scattered up-left and down-right.
std::string Animal(int k, bool brokenLists = false) {
  // Absolute path of this animal. The component's references below are built from it, so they
  // resolve only while the names of the children match: Outlines, Pieces, Piece0, Piece1, Map0 and
  // Map1.
  std::string a = "/Animal" + std::to_string(k);
  // Writes one piece at height 0. It gets the same x as its outline, so before the scatter a piece
  // lies exactly on its own target. std::to_string turns -1 into "-1.000000", which is still a
  // valid JSON number.
  auto piece = [&](int i, float x) {
    return R"({"name": "Piece)" + std::to_string(i) + R"(", "layer": "Shape_Piece", "position": [)" +
           std::to_string(x) + R"(, 0], "components": [{"type": "SpriteRenderer", "size": [1, 1]},
              {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "AnimalPiece"}]})";
  };
  // Same size and x as the matching piece, but on its own layer and with no sprite.
  auto outline = [&](int i, float x) {
    return R"({"name": "Map)" + std::to_string(i) + R"(", "layer": "Shape_Piece_FlatMap", "position": [)" +
           std::to_string(x) + R"(, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]},
              {"type": "AnimalPieceFlatMap"}]})";
  };
  // The lists run in parallel: pair i, correctPositions[i] and incorrectPositions[i] belong
  // together. Piece0 goes home to (-1, 0) and scatters to (-3, 2); Piece1 goes home to (1, 0) and
  // scatters to (3, -2). With brokenLists there is one scatter position for two pairs, so the
  // lengths disagree.
  return R"({"name": "Animal)" + std::to_string(k) + R"(", "components": [{"type": "AnimalPuzzleStructure",
      "flatMapsRoot": ")" + a + R"(/Outlines", "shapePiecesRoot": ")" + a + R"(/Pieces",
      "shapeNameSound": "voices/name)" + std::to_string(k) + R"(.wav",
      "shapeAndShapeMapList": [{"shapePiece": ")" + a + R"(/Pieces/Piece0", "shapePieceFlatMap": ")" + a +
         R"(/Outlines/Map0"}, {"shapePiece": ")" + a + R"(/Pieces/Piece1", "shapePieceFlatMap": ")" + a +
         R"(/Outlines/Map1"}],
      "correctPositions": [[-1, 0], [1, 0]],
      "incorrectPositions": )" + (brokenLists ? "[[-3, 2]]" : "[[-3, 2], [3, -2]]") + R"(}],
    "children": [{"name": "Outlines", "children": [)" + outline(0, -1) + ", " + outline(1, 1) + R"(]},
                 {"name": "Pieces", "children": [)" + piece(0, -1) + ", " + piece(1, 1) + "]}]}";
}

// Builds the whole scene with the given number of animals. The default brokenAnimal of -1 equals
// no index, so all animals are then well formed.
std::string Scene(int animals, bool tutorial, int brokenAnimal = -1) {
  std::string list, objects;
  for (int k = 0; k < animals; ++k) {
    // The entries in list need commas only between them, because the array closes right after the
    // last one. The entries in objects end in a comma instead, because the camera object follows
    // them.
    if (k) list += ", ";
    // Animal 1 gets no "audio" key in its menu entry, which gives the carousel one animal without
    // a name to speak. Its puzzle structure still has a shapeNameSound.
    list += R"({"animalStructure": "/Animal)" + std::to_string(k) + R"(")" +
            (k == 1 ? "" : R"(, "audio": "voices/name)" + std::to_string(k) + R"(.wav")") + "}";
    objects += Animal(k, k == brokenAnimal) + ",";
  }
  test::ServicesScene services;
  services.tutorialIsPlaying = tutorial;
  services.sfxMusics = {"sounds/click.wav", "sounds/click.wav", "sounds/click.wav", "sounds/click.wav"};
  // The tutorial entry points into /Animal8, so it is written only when there are at least nine
  // animals; otherwise the list is empty. Background and MenuRoot start inactive, so tests that
  // find them shown know that the game switched them on.
  return R"({"objects": [)" + services.Objects() + objects + R"(
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},
    {"name": "Coins", "components": [{"type": "Text"}, {"type": "coinController", "mycoin": "/Coins"}]},
    {"name": "Game", "components": [{"type": "AnimalsPuzzle_GamePlay",
        "menuRoot": "/Canvas/MenuRoot", "menu": "/Canvas/MenuRoot", "background": "/Background",
        "pausePanel": "/Canvas/Pause", "winStars": "/Canvas/Stars",
        "shapeCompleteStarsSound": "sounds/stars.wav", "correctPositionedSound": "sounds/right.wav",
        "incorrectPositionedSound": "sounds/wrong.wav",
        "handHandler": "/Hand",
        "tutorials": )" + (tutorial && animals > 8 ? R"([{"shapePiece": "/Animal8/Pieces/Piece0", "shapePieceFlatMap": "/Animal8/Outlines/Map0",
                       "blockScreen": {"blockScreen": "/Blocker", "startPoint": [0, -2], "endPoint": [-1, 0]}}])" : "[]") + R"(,
        "animalDataList": [)" + list + R"(]}]},
    {"name": "Background", "active": false},
    {"name": "Hand", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "Blocker"},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "MenuRoot", "active": false, "components": [{"type": "AnimalsItemsMenu", "listView": "/Canvas/MenuRoot/List"}],
       "children": [{"name": "List", "components": [{"type": "RectTransform", "size": [1680, 600]},
                                                    {"type": "ListView", "cellTemplate": "/Canvas/MenuRoot/List/Cell"}],
                     "children": [{"name": "Cell", "components": [
                         {"type": "RectTransform", "size": [500, 500]}, {"type": "Image"}, {"type": "Button"},
                         {"type": "AnimalMenuCell", "mContentRootObj": "/Canvas/MenuRoot/List/Cell/Content",
                          "skelGraph": "/Canvas/MenuRoot/List/Cell/Content", "button": "/Canvas/MenuRoot/List/Cell"}],
                       "children": [{"name": "Content", "components": [{"type": "SkeletalAnimation"}]}]}]}]},
      {"name": "Pause"},
      {"name": "Stars", "components": [{"type": "SkeletalAnimation"}]}]},
    {"name": "Done"}]})";
}

class AnimalsTest : public test::GameTest {
 protected:
  // Writes the sounds and registers both scenes before booting. The lengths matter to the timing
  // tests: effects last 0.3 s, names 1.5 s. A failed ASSERT here returns from Load only, so the
  // calling test would carry on.
  void Load(int animals, bool tutorial = false, int brokenAnimal = -1) {
    for (const char* c : {"sounds/click.wav", "sounds/stars.wav", "sounds/right.wav", "sounds/wrong.wav"})
      ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, 0.3));
    for (int k = 0; k < animals; ++k)
      ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/name" + std::to_string(k) + ".wav", 1.5));
    AddScene("1_Animals", Scene(animals, tutorial, brokenAnimal));
    // A bare scene under this name is enough for the tests that wait until the game has left for
    // it.
    AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
    Boot("1_Animals");
  }
  // Dereferences Instance without a check, so call it only after Load has booted the scene.
  AnimalsPuzzle_GamePlay& game() { return *AnimalsPuzzle_GamePlay::Instance; }
  Audio& audio() { return world().System<Audio>(); }
  // Reads the saved value rather than the text on screen, so it is the total over all runs within
  // a test.
  int Coins() { return world().System<Prefs>().GetInt("coins"); }
  // The leading "@" marks an object path inside a Run command. World lookups such as FindPath take
  // the same path without it, so these strings can't be passed there.
  std::string P(int animal, int piece) { return "@/Animal" + std::to_string(animal) + "/Pieces/Piece" + std::to_string(piece); }
  std::string M(int animal, int map) { return "@/Animal" + std::to_string(animal) + "/Outlines/Map" + std::to_string(map); }
  // Waits until animal k is scattered and playable.
  void UntilPlayable(int k) {
    // The structure must be current before the second wait means anything, since that one reads
    // the current animal's list. It then watches the second piece reach its scatter position (3,
    // -2). The extra 0.1 s lets the game act on the end of the scatter before a test touches a
    // piece.
    Run("until field @AnimalsPuzzle_GamePlay.currentPuzzleStructure /Animal" + std::to_string(k) + " 10");
    Run("until field @AnimalsPuzzle_GamePlay.currentShapeAndShapeMap[1].shapePiece.localPosition 3,-2,0 5");
    world().Advance(0.1);
  }
  // Waits by itself, so it can follow a start directly. It also works after failed drags of
  // Piece0, because the wait looks only at Piece1, which must still be at its scatter position.
  void Solve(int k) {
    UntilPlayable(k);
    Run("drag " + P(k, 0) + " " + M(k, 0) + " 0.3");
    Run("drag " + P(k, 1) + " " + M(k, 1) + " 0.3");
  }
  // The 0.6 s takes the cells past the age of 0.5 s below which coming to rest is silent, so later
  // jumps do speak.
  void OpenMenu() { Run("until shown @/Canvas/MenuRoot 3"); world().Advance(0.6); }
  // Converts a world position to screen pixels for tests that feed pointers to Input directly
  // instead of using the drag command.
  Vec2 ScreenOf(const std::string& path) {
    Object* o = world().FindPath(path);
    return Camera::Main(world())->WorldToScreenPoint({o->position().x, o->position().y});
  }
  bool Placed(int animal, int piece) {
    return world().FindPath("/Animal" + std::to_string(animal) + "/Pieces/Piece" + std::to_string(piece))
        ->GetComponent<AnimalPiece>()
        ->isInCorrectPosition;
  }
  std::string CellAt(int shownPosition) {
    return "@ListView.ItemList[" + std::to_string(shownPosition) + "].cell";
  }
};

TEST_F(AnimalsTest, MenuAfterTwoSecondsThenEveryAnimalFromTheTappedOne) {
  Load(3);
  Run("expect hidden @/Canvas/MenuRoot");
  // Just short of the two seconds, so a menu that opens early fails the next check.
  world().Advance(1.9);
  Run("expect hidden @/Canvas/MenuRoot");
  OpenMenu();
  Run("expect shown @/Background");
  game().StartGameFromSelectedIndex(1);
  Run("expect hidden @/Canvas/MenuRoot");
  // Starting at 1 leaves animals 1 and 2 to play. The total is 10 after the first and 20 after the
  // second, and animal 0 must stay inactive throughout.
  for (int k = 1; k < 3; ++k) {
    Solve(k);
    EXPECT_EQ(Coins(), 10 * k) << k;
    Run("until hidden @/Animal" + std::to_string(k) + " 10");
  }
  EXPECT_FALSE(world().FindPath("/Animal0")->activeSelf());
  Run("until shown @/Canvas/MenuRoot 4");  // the fade back to the menu
  Run("expect field @AnimalsPuzzle_GamePlay.winned true");
  EXPECT_TRUE(log.Contains("wins animal"));
}

TEST_F(AnimalsTest, ARightDropLandsExactlyAndLocks) {
  Load(2);
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  Object* piece = world().FindPath("/Animal0/Pieces/Piece0");
  piece->SetLocalRotation(30);  // so the reset below has something to undo
  Run("drag " + P(0, 0) + " " + M(0, 0) + " 0.3");
  Run("expect sound right");
  // Compared exactly, not with a tolerance: a drag ends at a screen point, so only setting the
  // piece to its correct position gives precisely (-1, 0, 0).
  EXPECT_EQ(piece->localPosition(), Vec3(-1, 0, 0));
  EXPECT_FLOAT_EQ(piece->localRotation(), 0);
  Run("expect field @AnimalsPuzzle_GamePlay.currentShapeAndShapeMap[0].shapePiece.isInCorrectPosition true");
  Run("expect field @AnimalsPuzzle_GamePlay.currentShapeAndShapeMap[0].shapePieceFlatMap.correctPieceLocated true");
  EXPECT_EQ(piece->GetComponent<AnimalPiece>()->SortingOrder(), 4);
  // A placed piece cannot be picked up again.
  Run("drag " + P(0, 0) + " 100 100 0.3");
  EXPECT_EQ(piece->localPosition(), Vec3(-1, 0, 0));
  // One of two pieces is placed; coins come only with the whole animal.
  EXPECT_EQ(Coins(), 0);
}

TEST_F(AnimalsTest, AWrongDropStaysOnTopWhereItFell) {
  Load(2);
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  // Map1 lies at x = 1, so the piece should stay near there. It isn't snapped, hence the tolerance
  // of 0.05 below. Its sorting order is 5, one above the 4 of a placed piece.
  Run("drag " + P(0, 0) + " " + M(0, 1) + " 0.3");  // onto the other piece's outline
  Run("expect sound wrong");
  Object* piece = world().FindPath("/Animal0/Pieces/Piece0");
  EXPECT_NEAR(piece->position().x, 1, 0.05);
  EXPECT_EQ(piece->GetComponent<AnimalPiece>()->SortingOrder(), 5);
  EXPECT_FALSE(piece->GetComponent<AnimalPiece>()->isInCorrectPosition);
  Run("drag " + P(0, 0) + " " + M(0, 0) + " 0.3");  // it can be dragged again
  EXPECT_TRUE(piece->GetComponent<AnimalPiece>()->isInCorrectPosition);
}

TEST_F(AnimalsTest, ChoosingAnotherAnimalMidRunCreditsOnlyTheNewRun) {
  Load(3);
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  // Leaves animal 0 half solved, so the switch happens with progress that must not count.
  Run("drag " + P(0, 0) + " " + M(0, 0) + " 0.3");
  game().StartGameFromSelectedIndex(2);
  EXPECT_FALSE(world().FindPath("/Animal0")->activeSelf());
  Solve(2);
  EXPECT_EQ(Coins(), 10);
  Run("until shown @/Canvas/MenuRoot 8");
  // Checked again once the menu is back, so a credit arriving late from the abandoned run would
  // show up as 20.
  EXPECT_EQ(Coins(), 10);
}

TEST_F(AnimalsTest, TheLastAnimalPlaysAloneAndASecondRunWorks) {
  Load(3);
  OpenMenu();
  // Index 2 is the last of three, so the run ends after one animal and returns to the menu. The
  // second start must clear winned, and the coins of both runs add up to 20.
  game().StartGameFromSelectedIndex(2);
  Solve(2);
  Run("until shown @/Canvas/MenuRoot 8");
  game().StartGameFromSelectedIndex(2);
  Run("expect field @AnimalsPuzzle_GamePlay.winned false");
  Solve(2);
  EXPECT_EQ(Coins(), 20);
  Run("until shown @/Canvas/MenuRoot 8");
}

TEST_F(AnimalsTest, StarSoundIsSilentWithEffectsOffWhileTheNamePlays) {
  Load(1);
  OpenMenu();
  // Switched off before the run starts. The name is still heard once and the two correct drops
  // twice, so only the star sound is expected to obey the setting here.
  GameController::Instance->SetSFXMusic(false);
  game().StartGameFromSelectedIndex(0);
  Solve(0);
  Run("until shown @/Canvas/Stars 5");
  EXPECT_EQ(audio().CountStarts("name0"), 1);
  EXPECT_EQ(audio().CountStarts("stars"), 0);
  EXPECT_EQ(audio().CountStarts("right"), 2);  // drop sounds are one-shots too
}

TEST_F(AnimalsTest, BackKeyWalksPausePanelAndLeavesFromTheMenu) {
  Load(2);
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  // The third press opens the panel again, and the scatter is awaited while it is shown. The
  // fourth press closes it, so that the pieces can be solved without the panel in front.
  Run("key escape");
  UntilPlayable(0);  // play went on under the panel
  Run("expect shown @/Canvas/Pause");
  Run("key escape");
  Solve(0);
  EXPECT_EQ(Coins(), 10);
}

TEST_F(AnimalsTest, BackOnTheFirstMenuLeavesForTheMainMenu) {
  Load(2);
  OpenMenu();
  Run("key escape");
  // The flag drops as soon as leaving begins, while the scene change itself may take up to 3 s.
  Run("expect field @AnimalsPuzzle_GamePlay.canPressBackButton false");
  Run("until scene Main_Menu 3");
}

TEST_F(AnimalsTest, AnAnimalWithMismatchedListsIsSkippedWithALogLine) {
  // Animal 1 gets one scatter position for its two pairs. The run must go from animal 0 straight
  // to animal 2, and the log must name the one left out.
  Load(3, false, 1);
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  Solve(0);
  UntilPlayable(2);  // animal 1 skipped
  EXPECT_TRUE(log.Contains("Animal1"));
}

TEST_F(AnimalsTest, TheCarouselWrapsBothWaysAndTheFirstRestIsSilent) {
  Load(3);
  OpenMenu();
  auto* list = world().FindComponent<ListView>();
  ASSERT_TRUE(list);
  std::vector<int> cells;
  for (auto& item : list->ItemList()) cells.push_back(item.cell->GetComponent<AnimalMenuCell>()->cellIndex);
  // Items -3..3 of an endless list of three.
  EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(audio().CountStarts("name0"), 0);  // the first rest: cells younger than 0.5 s
  // The next button moves one animal on; that rest names the centre animal.
  world().FindComponent<AnimalsItemsMenu>()->Jump(1);
  EXPECT_EQ(list->NearestItem()->cell->GetComponent<AnimalMenuCell>()->cellIndex, 1);
  // Two steps back from animal 1 go to 0 and then wrap to 2. The name of animal 2 must have
  // started exactly once.
  world().FindComponent<AnimalsItemsMenu>()->Jump(-1);
  world().FindComponent<AnimalsItemsMenu>()->Jump(-1);
  EXPECT_EQ(list->NearestItem()->cell->GetComponent<AnimalMenuCell>()->cellIndex, 2);
  EXPECT_EQ(audio().CountStarts("name2"), 1);
}

TEST_F(AnimalsTest, AnAnimalWithoutANamePlaysForTwoSeconds) {
  Load(3);
  OpenMenu();
  world().FindComponent<AnimalsItemsMenu>()->Jump(1);  // animal 1 has no name
  auto* list = world().FindComponent<ListView>();
  Object* cell = list->NearestItem()->cell.Get();
  auto* skel = cell->FindChild("Content")->GetComponent<SkeletalAnimation>();
  EXPECT_EQ(skel->CurrentAnimationName(0), "play");
  // The checks at 1.9 s and 2.1 s bracket the two seconds that stand in for the length of a name.
  world().Advance(1.9);
  EXPECT_EQ(skel->CurrentAnimationName(0), "play");
  world().Advance(0.2);
  EXPECT_EQ(skel->CurrentAnimationName(0), "idle");
}

TEST_F(AnimalsTest, ADragStopsEveryPlayingAnimal) {
  Load(3);
  OpenMenu();
  // Sets one cell playing first; otherwise the check after the drag would hold with nothing to
  // stop.
  world().FindComponent<AnimalsItemsMenu>()->Jump(1);
  Run("drag 960 540 700 540 0.3");
  for (auto& item : world().FindComponent<ListView>()->ItemList())
    EXPECT_NE(item.cell->FindChild("Content")->GetComponent<SkeletalAnimation>()->CurrentAnimationName(0), "play");
}

TEST_F(AnimalsTest, TappingASideCellStartsThatAnimal) {
  Load(3);
  OpenMenu();
  Run("tap 1520 540");  // the cell right of the centre: animal 1
  Run("expect field @AnimalsPuzzle_GamePlay.selectedIndexForPlay 1");
  UntilPlayable(1);
}

TEST_F(AnimalsTest, TutorialModePlaysTheNinthAnimalAndJumpsWrongDropsBack) {
  // Nine is the smallest count that has index 8, the animal this mode plays. The mode skips the
  // menu and, when solved, goes to Main_Menu instead of back to the carousel.
  Load(9, true);
  Run("expect hidden @/Canvas/MenuRoot");
  UntilPlayable(8);
  Run("expect shown @/Hand");
  Run("expect shown @/Blocker");
  Object* piece = world().FindPath("/Animal8/Pieces/Piece0");
  Vec3 before = piece->position();
  // This point is away from the outlines. Outside the tutorial a wrong piece stays where it fell;
  // here it must return to exactly its scatter position.
  Run("drag " + P(8, 0) + " 100 900 0.3");
  EXPECT_EQ(piece->position(), before);  // back where it was picked up
  Solve(8);
  Run("until scene Main_Menu 10");
  EXPECT_EQ(Coins(), 10);
}

TEST_F(AnimalsTest, TheTutorialKeyOnTheMenuHidesItAndPlaysTheNinthAnimal) {
  // The scene is built without tutorial mode, so its tutorial list is empty and only the key
  // starts the ninth animal.
  Load(9);
  OpenMenu();
  Run("key t");
  Run("expect hidden @/Canvas/MenuRoot");
  // A touch on the board no longer reaches the carousel's cells.
  Run("tap 960 540");
  world().Advance(1.5);
  // Had the tap still reached the centre cell, another animal would have become current by now.
  Run("expect field @AnimalsPuzzle_GamePlay.currentPuzzleStructure /Animal8");
  Solve(8);
  Run("until scene Main_Menu 10");
  EXPECT_EQ(Coins(), 10);
}

}  // namespace
}  // namespace kudak

namespace kudak {
namespace {

TEST_F(AnimalsTest, TutorialModeWithFewerThanNineAnimalsStaysOnTheMenu) {
  Load(3, true);
  // Half a second is well under the usual two-second wait, so the menu must come up early when the
  // mode can't run. The back key must still leave from it.
  world().Advance(0.5);
  EXPECT_TRUE(log.Contains("tutorial mode needs at least 9 animals"));
  Run("expect shown @/Canvas/MenuRoot");
  Run("key escape");
  Run("until scene Main_Menu 3");
}

}  // namespace
}  // namespace kudak

namespace kudak {
namespace {

// Pieces take touches only once the scatter is over: before, a drop on the
// piece's own outline (where it starts) would count and credit coins.
struct EarlyDropCase {
  const char* name;
  double after;  // seconds after the tap on the menu; rise 1..1.7, hold ..2.7, scatter ..3.4
};

class AnimalsEarlyDrop : public AnimalsTest, public ::testing::WithParamInterface<EarlyDropCase> {};

TEST_P(AnimalsEarlyDrop, ADropBeforeTheScatterEndsIsNoDrop) {
  Load(1);
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  // The two drags of 0.1 s each have to fit into the same phase. Starting at 2.9 s they end at
  // about 3.1 s, before the scatter ends at 3.4 s. Keep this margin when changing the times.
  world().Advance(GetParam().after);
  Run("drag " + P(0, 0) + " " + M(0, 0) + " 0.1");
  Run("drag " + P(0, 1) + " " + M(0, 1) + " 0.1");
  EXPECT_FALSE(Placed(0, 0));
  EXPECT_FALSE(Placed(0, 1));
  EXPECT_EQ(Coins(), 0);
  // A refused press must not leave a piece held either, or the later drags would start from a
  // wrong state.
  Run("expect field @AnimalsPuzzle_GamePlay.selectedPressedShapePiece null");
  Solve(0);  // and the animal can still be finished once scattered
  EXPECT_EQ(Coins(), 10);
}

// The lambda turns the case name into the test's suffix, so names must be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Phases, AnimalsEarlyDrop,
                         ::testing::Values(EarlyDropCase{"DuringTheRise", 1.2}, EarlyDropCase{"DuringTheHold", 2.0},
                                           EarlyDropCase{"DuringTheScatter", 2.9}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AnimalsTest, ASecondFingerNeitherTakesOverNorMovesTheHeldPiece) {
  Load(1);
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  auto& in = world().System<Input>();
  Object* second = world().FindPath("/Animal0/Pieces/Piece1");
  const Vec3 secondAt = second->position();
  // Pointer 0 takes Piece0 and stays down while pointer 1 presses, moves and lifts. A Step after
  // each event gives the game a frame to react before the next one arrives.
  in.PointerDown(0, ScreenOf("/Animal0/Pieces/Piece0"));
  world().Step();
  in.PointerDown(1, ScreenOf("/Animal0/Pieces/Piece1"));
  world().Step();
  in.PointerMove(1, {100, 100});
  world().Step();
  Run("expect field @AnimalsPuzzle_GamePlay.selectedPressedShapePiece /Animal0/Pieces/Piece0");
  EXPECT_EQ(second->position(), secondAt);
  in.PointerUp(1, {100, 100});  // the second finger lifts: nothing is dropped
  world().Step();
  Run("expect field @AnimalsPuzzle_GamePlay.selectedPressedShapePiece /Animal0/Pieces/Piece0");
  const Vec2 outline = ScreenOf("/Animal0/Outlines/Map0");
  // The first finger finishes its drag normally, which shows that the second one did not end or
  // disturb the hold.
  in.PointerMove(0, outline);
  world().Step();
  in.PointerUp(0, outline);
  world().Step();
  EXPECT_TRUE(Placed(0, 0));
  EXPECT_EQ(second->position(), secondAt);
}

// A run stopped mid-way takes everything it set moving or showing with it.
struct StopCase {
  const char* name;
  bool byTutorialKey;  // else another animal is chosen
  bool midFinish;      // else during the rise
};

class AnimalsStoppedRun : public AnimalsTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AnimalsStoppedRun, LeavesNoTweenOrStarBurstBehind) {
  const StopCase& c = GetParam();
  // Nine animals are needed because the tutorial key plays index 8; the other way of stopping
  // chooses index 3.
  Load(9, false);
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  Object* animal = world().FindPath("/Animal0");
  Object* pieces = world().FindPath("/Animal0/Pieces");
  if (c.midFinish) {
    Solve(0);
    Run("until shown @/Canvas/Stars 6");
  } else {
    // 1.3 s falls inside the rise, which runs from 1 to 1.7 s after the start, so a tween is under
    // way when the run is stopped.
    world().Advance(1.3);
  }
  if (c.byTutorialKey) Run("key t");
  else game().StartGameFromSelectedIndex(3);
  Run("expect hidden @/Canvas/Stars");
  // Taken after the stop, so any change from here on comes from something left running. Two
  // seconds is far longer than the 0.4 s of rise that remained, and the last check catches stars
  // that show up late.
  const Vec3 animalAt = animal->position(), piecesAt = pieces->position();
  world().Advance(2);
  EXPECT_EQ(animal->position(), animalAt);
  EXPECT_EQ(pieces->position(), piecesAt);
  Run("expect hidden @/Canvas/Stars");
}

INSTANTIATE_TEST_SUITE_P(Stops, AnimalsStoppedRun,
                         ::testing::Values(StopCase{"AnotherAnimalDuringTheRise", false, false},
                                           StopCase{"AnotherAnimalDuringTheStars", false, true},
                                           StopCase{"TutorialKeyDuringTheRise", true, false},
                                           StopCase{"TutorialKeyDuringTheStars", true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AnimalsTest, ACellComingToRestAgainWhileSpeakingSpeaksItsFullTurn) {
  Load(3);
  OpenMenu();
  auto* list = world().FindComponent<ListView>();
  auto* cell = list->NearestItem()->cell->GetComponent<AnimalMenuCell>();
  auto* skel = cell->skelGraph.Get();
  cell->SetCellToPlayAnimForMenu();  // animal 0: a 1.5 s name
  world().Advance(1.0);
  // Called 1 s into a 1.5 s name. The first turn would end at 1.5 s and the second ends at 2.5 s,
  // so the cell must still play at 2.0 s and be idle at 2.6 s.
  cell->SetCellToPlayAnimForMenu();
  world().Advance(1.0);  // past the first turn's end, inside the second's
  EXPECT_EQ(skel->CurrentAnimationName(0), "play");
  world().Advance(0.6);
  EXPECT_EQ(skel->CurrentAnimationName(0), "idle");
}

struct ListsCase {
  const char* name;
  bool dropPiece, dropOutline, shortPositions;
  bool matches;
};

class AnimalLists : public AnimalsTest, public ::testing::WithParamInterface<ListsCase> {};

TEST_P(AnimalLists, EveryPairNeedsItsPieceAndOutlineAndBothPositions) {
  const ListsCase& c = GetParam();
  // The menu isn't opened: ListsMatch is asked directly about the structure as loaded, after the
  // case has altered it.
  Load(1);
  auto* s = world().FindPath("/Animal0")->GetComponent<AnimalPuzzleStructure>();
  // The piece is taken from the first pair and the outline from the second, so checking only one
  // end of the list would miss a case. Popping a position leaves one for two pairs.
  if (c.dropPiece) s->shapeAndShapeMapList[0].shapePiece.Reset();
  if (c.dropOutline) s->shapeAndShapeMapList[1].shapePieceFlatMap.Reset();
  if (c.shortPositions) s->correctPositions.pop_back();
  EXPECT_EQ(s->ListsMatch(), c.matches);
}

// The untouched "Whole" case is the control: without it, a ListsMatch that always returned false
// would pass the other three.
INSTANTIATE_TEST_SUITE_P(Lists, AnimalLists,
                         ::testing::Values(ListsCase{"Whole", false, false, false, true},
                                           ListsCase{"APairWithoutItsPiece", true, false, false, false},
                                           ListsCase{"APairWithoutItsOutline", false, true, false, false},
                                           ListsCase{"APositionMissing", false, false, true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kudak

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/shapes/tarkib_gameplay.h"
#include "platform/audio/audio.h"
#include "platform/core/input.h"
#include "platform/io/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "kit/game_controller.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/piece_rig.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

// A piece of a fixture composite: its shape type and segment, and the
// picture it shows (none: a rig-less piece, alike to no other).
struct P {
  int type;
  int segment = 0;
  std::string picture;
};

// Composite k at the board's centre, its pieces in a row; tray slots at
// (-7, 2) and (-7, -2).
std::string Composite(int k, const std::vector<P>& pieces) {
  const std::string path = "/Shape" + std::to_string(k);
  std::string children, list;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string n = std::to_string(i);
    children += R"(, {"name": "Piece)" + n + R"(", "layer": "Shape_Spiny_Tarkib", "position": [)" +
                std::to_string(-3.0 + 2.0 * static_cast<double>(i)) + R"(, 0], "components": [
        {"type": "SkeletalAnimation")" +
                (pieces[i].picture.empty() ? "" : R"(, "skeletonData": "rigs/)" + pieces[i].picture + R"(.rig")") +
                R"(}, {"type": "BoxCollider2D", "size": [1.2, 1.2]},
        {"type": "Shape_Spiny_Tarkib", "shapeType": )" + std::to_string(pieces[i].type) +
                R"(, "segment": )" + std::to_string(pieces[i].segment) + R"(, "shapeNameAudio": "voices/shape.wav"}]})";
    list += std::string(i ? ", " : "") + "\"" + path + "/Piece" + n + "\"";
  }
  return R"({"name": "Shape)" + std::to_string(k) + R"(", "position": [2, 0], "components": [{"type": "ShapeInTarkib",
      "finalShape": ")" + path + R"(/Final", "flatMap": ")" + path + R"(/Map",
      "nameAudio": "voices/picture)" + std::to_string(k) + R"(.wav", "flatShapesList": [)" + list + R"(]}],
    "children": [{"name": "Map", "components": [{"type": "SpriteRenderer", "size": [8, 4]}]},
                 {"name": "Final", "components": [{"type": "SpriteRenderer", "size": [8, 4]}]})" +
         children + "]},";
}

// Filled by position in the tests, composites first and then tutorial, so a new field belongs at
// the end.
struct Fixture {
  std::vector<std::vector<P>> composites;
  bool tutorial = false;
  std::string controllerExtra;  // more fields of the controller, each with a leading comma
};

std::string Scene(const Fixture& f) {
  std::string objects, list;
  for (size_t k = 0; k < f.composites.size(); ++k) {
    objects += Composite(static_cast<int>(k), f.composites[k]);
    list += std::string(k ? ", " : "") + "\"/Shape" + std::to_string(k) + "\"";
  }
  std::string tutorials = "[]";
  // Tutorial steps point at the pieces of composite 1, the one tutorial mode plays. With a single
  // composite there is no such object, and the list stays empty.
  if (f.composites.size() > 1) {
    tutorials = "[";
    // Step i starts at the slot its copy lies in and veils the other one. Even steps start at y =
    // 2 with Blocker0 over the lower slot, odd steps at y = -2 with Blocker1 over the upper. Three
    // pieces thus give upper, lower, upper, since the third copy moves up into the slot emptied by
    // the first.
    for (size_t i = 0; i < f.composites[1].size(); ++i)
      tutorials += std::string(i ? ", " : "") + R"({"spinyShapeInTarkib": "/Shape1/Piece)" + std::to_string(i) +
                   R"(", "blockScreen": {"blockScreen": "/Blocker)" + std::to_string(i % 2) +
                   R"(", "startPoint": [-7, )" + (i % 2 ? "-2" : "2") + R"(, 0], "endPoint": [0, 0, 0]}})";
    tutorials += "]";
  }
  test::ServicesScene services;
  services.tutorialIsPlaying = f.tutorial;
  services.sfxMusics = {"sounds/click.wav", "sounds/click.wav", "sounds/click.wav", "sounds/click.wav"};
  return R"({"objects": [)" + services.Objects() + objects + R"(
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},
    {"name": "Coins", "components": [{"type": "Text"}, {"type": "coinController", "mycoin": "/Coins"}]},
    {"name": "Tray", "children": [{"name": "Slot1", "position": [-7, 2]}, {"name": "Slot2", "position": [-7, -2]}]},
    {"name": "Background", "active": false},
    {"name": "Hand", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "Blocker0", "active": false, "layer": "BlockTouch", "position": [-7, -2], "components": [
        {"type": "ShapeRenderer", "size": [3, 3], "sortingOrder": 8}, {"type": "BoxCollider2D", "size": [3, 3]}]},
    {"name": "Blocker1", "active": false, "layer": "BlockTouch", "position": [-7, 2], "components": [
        {"type": "ShapeRenderer", "size": [3, 3], "sortingOrder": 8}, {"type": "BoxCollider2D", "size": [3, 3]}]},
    {"name": "Win", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "PauseButton"},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Pause"}]},
    {"name": "Game", "components": [{"type": "Tarkib_GamePlay",
        "transformPos_1": "/Tray/Slot1", "transformPos_2": "/Tray/Slot2", "background": "/Background",
        "handHandler": "/Hand", "winAnimPanel": "/Win", "pausePanel": "/Canvas/Pause",
        "objectsToHide": ["/PauseButton"], "tutorials": )" + tutorials + R"(,
        "draggedShapeSound": "sounds/drag.wav", "shapeCompletedSound": "sounds/done.wav", "winSound": "sounds/win.wav",
        "correctPositionedSound": "sounds/right.wav", "incorrectPositionedSound": "sounds/wrong.wav",
        "shapesStructList": [)" + list + "]" + f.controllerExtra + R"(}]}]})";
}

class ShapesTest : public test::GameTest {
 protected:
  void Load(const Fixture& f) {
    for (const char* c : {"sounds/click.wav", "sounds/drag.wav", "sounds/done.wav", "sounds/win.wav",
                          "sounds/right.wav", "sounds/wrong.wav", "voices/shape.wav"})
      ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, 0.3));
    for (size_t k = 0; k < f.composites.size(); ++k) {
      ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/picture" + std::to_string(k) + ".wav", 0.5));
      for (const P& piece : f.composites[k])
        if (!piece.picture.empty()) test::WritePieceRig(assetDir(), piece.picture);
    }
    AddScene("2_Shapes", Scene(f));
    AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
    Boot("2_Shapes");
  }
  void LoadComposites(std::vector<std::vector<P>> composites) { Load(Fixture{std::move(composites)}); }
  Tarkib_GamePlay& game() { return *world().FindComponent<Tarkib_GamePlay>(); }
  Audio& audio() { return world().System<Audio>(); }
  int Coins() { return world().System<Prefs>().GetInt("coins"); }
  std::string Slot(int slot) { return "@Tarkib_GamePlay.myPosDic[" + std::to_string(slot) + "].inPosFlatShape"; }
  std::string Piece(int i) { return "@Tarkib_GamePlay.currentShape.flatShapesList[" + std::to_string(i) + "]"; }
  Shape_Spiny_Tarkib& PieceOf(int composite, int i) {
    return *world().FindPath("/Shape" + std::to_string(composite) + "/Piece" + std::to_string(i))
                ->GetComponent<Shape_Spiny_Tarkib>();
  }
  // Until composite k is in play with its copies resting in the tray.
  void UntilPlaying(int k) {
    Run("until field @Tarkib_GamePlay.currentShape /Shape" + std::to_string(k) + " 10");
    world().Advance(0.5);
  }
  // Every piece of the composite in play, as a child would: LM_1 while
  // copies wait, then LM_2.
  void Solve(size_t pieces) {
    for (size_t d = 0; d < pieces; ++d) {
      const bool last = pieces > 1 && d + 1 == pieces;
      const size_t target = last ? 1 : (d == 0 ? 0 : d + 1);
      Run("drag " + Slot(last ? 1 : 0) + " " + Piece(static_cast<int>(target)) + " 0.1");
      world().Advance(0.5);
    }
  }
  Vec2 ScreenOf(const Object& o) {
    return Camera::Main(world())->WorldToScreenPoint({o.position().x, o.position().y});
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (auto& s : game().shapesStructList) names.push_back(s->object().name);
    return names;
  }
};

TEST_F(ShapesTest, AfterOneSecondTheFirstCompositeOpensOutWithItsFirstTwoCopies) {
  LoadComposites({{{1}, {2}, {3}}});
  world().Advance(0.9);
  Run("expect field @Tarkib_GamePlay.currentShape null");
  Run("expect hidden @/Shape0");
  Run("expect shown @/Background");
  Run("until field @Tarkib_GamePlay.currentShape /Shape0 0.3");
  Object& root = *world().FindPath("/Shape0");
  EXPECT_LT(root.localScale().x, 0.5f);
  EXPECT_EQ(game().tray.temporaryFlatShapesList.size(), 1u);
  EXPECT_EQ(game().tray.myPosDic[0].inPosFlatShape->shapeType, ShapeType::Triangle);
  EXPECT_EQ(game().tray.myPosDic[1].inPosFlatShape->shapeType, ShapeType::Square);
  // The map at 5, the pieces on it invisible at 6 and open for drops.
  EXPECT_EQ(world().FindPath("/Shape0/Map")->GetComponent<SpriteRenderer>()->sortingOrder, 5);
  EXPECT_FALSE(world().FindPath("/Shape0/Final")->activeSelf());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(PieceOf(0, i).skelAnim->enabled()) << i;
    EXPECT_EQ(PieceOf(0, i).DrawOrder(), 6) << i;
    EXPECT_TRUE(PieceOf(0, i).myCollider->enabled()) << i;
  }
  world().Advance(0.7);
  EXPECT_NEAR(root.localScale().x, 1, 1e-4);
  // Copies rest in their slots at 4, visible.
  Shape_Spiny_Tarkib& copy = *game().tray.myPosDic[0].inPosFlatShape;
  EXPECT_EQ(copy.object().position(), Vec3(-7, 2, 0));
  EXPECT_EQ(copy.DrawOrder(), 4);
  EXPECT_TRUE(copy.skelAnim->enabled());
  EXPECT_EQ(copy.object().layerName(), "Shape_Flat_Guide");
}

TEST_F(ShapesTest, ARightDropShowsThePieceSaysItsNameAndSettlesItBelowTheMap) {
  LoadComposites({{{1}, {2}}});
  UntilPlaying(0);
  Run("press " + Slot(0));
  Shape_Spiny_Tarkib& copy = *game().tray.myPosDic[0].inPosFlatShape;
  EXPECT_EQ(copy.DrawOrder(), 6);
  EXPECT_EQ(copy.skelAnim->CurrentAnimationName(), "play");
  Run("expect sound drag");
  Run("move " + Piece(0));
  Run("release " + Piece(0));
  Run("expect sound right");
  Shape_Spiny_Tarkib& piece = PieceOf(0, 0);
  EXPECT_TRUE(piece.correctShapeLocated);
  EXPECT_TRUE(piece.skelAnim->enabled());
  EXPECT_EQ(audio().CountStarts("shape"), 1);
  EXPECT_EQ(piece.skelAnim->CurrentAnimationName(), "end-t");
  // During "end-t" the piece still takes drops; from its end, none.
  world().Advance(0.5);
  EXPECT_TRUE(piece.myCollider->enabled());
  EXPECT_EQ(piece.DrawOrder(), 6);
  world().Advance(0.6);
  EXPECT_FALSE(piece.myCollider->enabled());
  EXPECT_EQ(piece.DrawOrder(), 4);
  EXPECT_EQ(piece.skelAnim->CurrentAnimationName(), "idle");
  EXPECT_TRUE(game().tray.myPosDic[0].isPositionEmpty);
  world().Step();
  EXPECT_FALSE(world().FindComponents<Shape_Spiny_Tarkib>().size() > 3u);  // the copy is gone
  EXPECT_FALSE(audio().IsClipPlaying("drag"));
}

// A wrong drop: onto nothing, onto another shape, onto the same shape's
// other segment. The copy goes home in 0.4 s with the wrong sound and
// cannot be caught on the way.
struct WrongDropCase {
  const char* name;
  std::vector<P> pieces;
  std::string onto;  // where the copy in LM_1 is dropped
};

class ShapesWrongDrop : public ShapesTest, public ::testing::WithParamInterface<WrongDropCase> {};

TEST_P(ShapesWrongDrop, TheCopyGoesHomeAndIsCaughtOnlyOnceThere) {
  LoadComposites({GetParam().pieces});
  UntilPlaying(0);
  Shape_Spiny_Tarkib& copy = *game().tray.myPosDic[0].inPosFlatShape;
  Run("drag " + Slot(0) + " " + GetParam().onto + " 0.1");
  Run("expect sound wrong");
  Run("expect no sound right");
  EXPECT_FALSE(PieceOf(0, 1).correctShapeLocated);
  EXPECT_EQ(copy.skelAnim->CurrentAnimationName(), "idle");
  Run("expect field @Tarkib_GamePlay.selectedObjectIsInStartPosition false");
  world().Advance(0.2);
  Run("press " + Slot(0));
  Run("expect field @Tarkib_GamePlay.selectedObject null");
  Run("release " + Slot(0));
  world().Advance(0.25);
  Run("expect field @Tarkib_GamePlay.selectedObjectIsInStartPosition null");
  EXPECT_EQ(copy.object().position(), Vec3(-7, 2, 0));
  EXPECT_EQ(copy.DrawOrder(), 4);
  EXPECT_TRUE(copy.myCollider->enabled());
  Run("drag " + Slot(0) + " " + Piece(0) + " 0.1");
  EXPECT_TRUE(PieceOf(0, 0).correctShapeLocated);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, ShapesWrongDrop,
    ::testing::Values(WrongDropCase{"onto nothing", {{1}, {2}}, "960 1000"},
                      WrongDropCase{"onto another shape", {{1}, {2}}, "@/Shape0/Piece1"},
                      WrongDropCase{"onto the same shape's other segment", {{2, 1}, {2, 2}}, "@/Shape0/Piece1"},
                      WrongDropCase{"onto the same shape in another picture", {{2, 1, "wall"}, {2, 2, "window"}},
                                    "@/Shape0/Piece1"}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

// A car's two wheels are one picture: either wheel's copy fits either
// wheel still free, a wheel already placed takes no second copy, and the
// car is finished when the last copy has placed the last piece.
TEST_F(ShapesTest, ACopyLandsOnAnyUnplacedPieceThatLooksTheSame) {
  LoadComposites({{{3, 0, "body"}, {0, 1, "wheel"}, {0, 2, "wheel"}}, {{4}}});
  UntilPlaying(0);
  ASSERT_EQ(game().tray.myPosDic[1].inPosFlatShape->segment, SegmentID::_1);
  Run("drag " + Slot(1) + " " + Piece(2) + " 0.1");  // the first wheel's copy on the second wheel
  Run("expect sound right");
  EXPECT_TRUE(PieceOf(0, 2).correctShapeLocated);
  EXPECT_FALSE(PieceOf(0, 1).correctShapeLocated);
  world().Advance(0.5);
  ASSERT_EQ(game().tray.myPosDic[1].inPosFlatShape->segment, SegmentID::_2);
  // The second wheel's copy on its own wheel, placed already (still
  // playing "end-t", so its area still takes drops): it goes home.
  ASSERT_TRUE(PieceOf(0, 2).myCollider->enabled());
  Run("drag " + Slot(1) + " " + Piece(2) + " 0.1");
  Run("expect sound wrong");
  Run("expect no sound right");
  world().Advance(0.5);
  Run("drag " + Slot(1) + " " + Piece(1) + " 0.1");
  Run("expect sound right");
  EXPECT_TRUE(PieceOf(0, 1).correctShapeLocated);
  EXPECT_FALSE(log.Contains("Shape Completed."));
  world().Advance(0.5);
  Run("drag " + Slot(0) + " " + Piece(0) + " 0.1");
  EXPECT_TRUE(log.Contains("Shape Completed."));
  world().Step();
  EXPECT_EQ(Coins(), 5);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(PieceOf(0, i).correctShapeLocated) << i;
}

// An airplane's tail lies inside its body's outline, and the body's area
// is the topmost there: a drop on the tail's place still lands on the
// tail once the airplane has opened out to its full size.
TEST_F(ShapesTest, ACopyLandsOnItsOwnPieceUnderAnotherPiecesArea) {
  LoadComposites({{{10}, {8}}});
  world().FindPath("/Shape0/Piece0")->SetLocalPosition({-1.4f, 0, 0});  // inside the body's box, (-1, 0) 1.2 wide
  UntilPlaying(0);
  world().Advance(0.3);
  ASSERT_NEAR(world().FindPath("/Shape0")->localScale().x, 1, 1e-4);
  Run("drag " + Slot(0) + " " + Piece(0) + " 0.1");
  Run("expect sound right");
  EXPECT_TRUE(PieceOf(0, 0).correctShapeLocated);
  EXPECT_FALSE(PieceOf(0, 1).correctShapeLocated);
  world().Advance(0.5);
  Run("drag " + Slot(1) + " " + Piece(1) + " 0.1");
  EXPECT_TRUE(PieceOf(0, 1).correctShapeLocated);
  world().Step();
  EXPECT_EQ(Coins(), 5);
}

TEST_F(ShapesTest, OnePieceLeavesLM_2EmptyAndOneDropFinishesIt) {
  LoadComposites({{{7}}, {{1}}});
  UntilPlaying(0);
  EXPECT_TRUE(game().tray.myPosDic[1].isPositionEmpty);
  EXPECT_EQ(Coins(), 0);
  Run("drag " + Slot(0) + " " + Piece(0) + " 0.1");
  EXPECT_TRUE(log.Contains("Shape Completed."));
  // The log line appears on the frame of the drop but the coins one frame later, so reading them
  // without this step would still give 0.
  world().Step();  // the credit comes on the frame after the last drop
  EXPECT_EQ(Coins(), 5);
  Run("expect sound done");
}

TEST_F(ShapesTest, AFinishedCompositeShowsItsPictureThenFoldsAwayForTheNext) {
  LoadComposites({{{1}, {2}, {3}}, {{4}}});
  UntilPlaying(0);
  Solve(3);  // ends 0.5 s after the last drop
  // Three pieces and still 5 coins: the credit is per composite, not per piece.
  EXPECT_EQ(Coins(), 5);
  Run("expect shown @/Shape0/Map");  // 0.8 s after the last drop
  Run("until shown @/Shape0/Final 0.4");
  Run("expect hidden @/Shape0/Map");
  Run("expect hidden @/Shape0/Piece0");
  auto* picture = world().FindPath("/Shape0/Final")->GetComponent<SpriteRenderer>();
  // The picture has just begun to fade in; 0.45 s later it is opaque.
  EXPECT_LT(picture->color.a, 0.2f);
  world().Advance(0.45);
  EXPECT_NEAR(picture->color.a, 1, 1e-4);
  // Now 1.95 s after the picture appeared, it must still be up; folding away may take up to 1.5 s
  // more.
  world().Advance(1.5);
  Run("expect shown @/Shape0");
  Run("until hidden @/Shape0 1.5");
  UntilPlaying(1);
  EXPECT_EQ(game().tray.myPosDic[0].inPosFlatShape->shapeType, ShapeType::Diamond);
}

TEST_F(ShapesTest, AFinishedCompositeSaysItsNameOnceItsPictureHasFadedIn) {
  LoadComposites({{{1}}, {{2}}});
  UntilPlaying(0);
  Run("drag " + Slot(0) + " " + Piece(0) + " 0.1");
  Run("expect sound done");
  world().Advance(1.15);  // 0.8 s, then most of the picture's 0.4 s fade
  Run("expect shown @/Shape0/Final");
  EXPECT_EQ(audio().CountStarts("picture0"), 0);
  world().Advance(0.1);
  EXPECT_EQ(audio().CountStarts("picture0"), 1);
  UntilPlaying(1);
  Solve(1);
  world().Advance(1.3);
  EXPECT_EQ(audio().CountStarts("picture0"), 1);
  EXPECT_EQ(audio().CountStarts("picture1"), 1);
}

// With nothing to drop, the finish has to start by itself, and it pays the same 5 coins. Without
// that the game would hang on an empty composite.
TEST_F(ShapesTest, ACompositeWithoutPiecesShowsItsMapThenItsPictureAndTheGameGoesOn) {
  LoadComposites({{}, {{1}}});
  Run("until field @Tarkib_GamePlay.currentShape /Shape0 2");
  Run("expect shown @/Shape0/Map");
  Run("until shown @/Shape0/Final 1");
  EXPECT_EQ(Coins(), 5);
  UntilPlaying(1);
}

// In play the tray is empty by the time the game is won; here it is won
// with copies still resting in both slots, so the presses have something
// to take and are seen to take nothing.
TEST_F(ShapesTest, AfterTheLastCompositeThePressesAreIgnoredButAHeldCopyIsDropped) {
  LoadComposites({{{1}, {2}, {3}}});
  UntilPlaying(0);
  Run("press " + Slot(0));
  game().winned = true;
  Run("move " + Piece(0));
  Run("release " + Piece(0));
  EXPECT_TRUE(PieceOf(0, 0).correctShapeLocated);
  world().Advance(0.5);  // the third copy has slid into LM_1
  for (int slot : {0, 1}) {
    SCOPED_TRACE(slot);
    Shape_Spiny_Tarkib& copy = *game().tray.myPosDic[static_cast<size_t>(slot)].inPosFlatShape;
    const Vec3 home = copy.object().position();
    Run("press " + Slot(slot));
    Run("expect field @Tarkib_GamePlay.selectedObject null");
    Run("move " + Piece(slot == 0 ? 2 : 1));
    Run("release " + Piece(slot == 0 ? 2 : 1));
    EXPECT_EQ(copy.object().position(), home);
  }
  EXPECT_FALSE(PieceOf(0, 1).correctShapeLocated);
  EXPECT_FALSE(PieceOf(0, 2).correctShapeLocated);
  EXPECT_FALSE(audio().IsClipPlaying("drag"));
  Run("until field @Tarkib_GamePlay.currentShape /Shape0 1");
}

TEST_F(ShapesTest, TheWinPlaysItsAnimationAndLeavesForTheMenu) {
  LoadComposites({{{1}}});
  UntilPlaying(0);
  Solve(1);
  Run("until field @Tarkib_GamePlay.winned true 5");
  EXPECT_TRUE(log.Contains("Tarkib Winned."));
  Run("expect shown @/Win");
  Run("expect anim @/Win play");
  Run("expect sound win");
  // Nothing is left in the tray (presses with copies left after a win:
  // AfterTheLastCompositeThePressesAreIgnoredButAHeldCopyIsDropped), and
  // the back key does nothing.
  Run("tap @/Tray/Slot1");
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  Run("until scene Main_Menu 5");
}

TEST_F(ShapesTest, TheCompositeOrderChangesBetweenVisitsAndThePieceOrderDoesNot) {
  std::vector<std::vector<P>> six;
  for (int k = 0; k < 6; ++k) six.push_back({{k}, {k + 1}, {k + 2}});
  LoadComposites(six);
  world().Step();
  const auto first = Order();
  world().System<SceneManager>().LoadScene("2_Shapes");
  world().Advance(0.1);
  const auto second = Order();
  EXPECT_NE(first, second);
  UntilPlaying(std::stoi(second[0].substr(5)));
  // Copies come in the composite's list order.
  const int k = std::stoi(second[0].substr(5));
  EXPECT_EQ(static_cast<int>(game().tray.myPosDic[0].inPosFlatShape->shapeType), k);
  EXPECT_EQ(static_cast<int>(game().tray.myPosDic[1].inPosFlatShape->shapeType), k + 1);
  EXPECT_EQ(static_cast<int>(game().tray.temporaryFlatShapesList[0]->shapeType), k + 2);
}

TEST_F(ShapesTest, ASecondFingerNeitherTakesOverNorMovesTheHeldCopy) {
  LoadComposites({{{1}, {2}}});
  UntilPlaying(0);
  // Input is driven directly because the test needs two pointer ids. A step follows each event so
  // that the game handles them one frame at a time.
  auto& in = world().System<Input>();
  Object& first = game().tray.myPosDic[0].inPosFlatShape->object();
  Object& second = game().tray.myPosDic[1].inPosFlatShape->object();
  const Vec3 secondAt = second.position();
  in.PointerDown(0, ScreenOf(first));
  world().Step();
  in.PointerDown(1, ScreenOf(second));
  world().Step();
  in.PointerMove(1, {100, 100});
  world().Step();
  in.PointerUp(1, {100, 100});
  world().Step();
  // The second finger has pressed, moved and lifted by now, and its release must not let go of
  // what finger 0 holds.
  EXPECT_EQ(game().tray.drag.held.Get(), &first);
  EXPECT_EQ(second.position(), secondAt);
  in.PointerMove(0, ScreenOf(*world().FindPath("/Shape0/Piece0")));
  world().Step();
  in.PointerUp(0, ScreenOf(*world().FindPath("/Shape0/Piece0")));
  world().Step();
  EXPECT_TRUE(PieceOf(0, 0).correctShapeLocated);
}

TEST_F(ShapesTest, AHeldCopyHasItsPiecesSizeOnTheMapAndShrinksBackOnItsWayHome) {
  LoadComposites({{{1}, {2}}});
  world().FindPath("/Shape0")->SetLocalScale({2, 2, 1});  // the map drawn twice the tray's size
  UntilPlaying(0);
  world().Advance(0.3);  // the composite fully open
  Object& copy = game().tray.myPosDic[0].inPosFlatShape->object();
  EXPECT_EQ(copy.lossyScale(), Vec3(1, 1, 1));
  Run("press " + Slot(0));
  world().Advance(0.3);
  EXPECT_EQ(copy.lossyScale(), Vec3(2, 2, 1));
  Run("release 960 1000");
  world().Advance(0.45);
  EXPECT_EQ(copy.lossyScale(), Vec3(1, 1, 1));
  EXPECT_EQ(copy.position(), Vec3(-7, 2, 0));
}

TEST_F(ShapesTest, ACopyCaughtWhileItSlidesInIsPlayedFromWhereItIs) {
  LoadComposites({{{1}, {2}}});
  Run("until field @Tarkib_GamePlay.currentShape /Shape0 2");
  world().Advance(0.3);  // most of the way in
  Shape_Spiny_Tarkib& copy = *game().tray.myPosDic[0].inPosFlatShape;
  Run("press " + Slot(0));
  Run("move 960 1000");
  world().Advance(0.3);
  Run("release 960 1000");
  world().Advance(0.45);
  // Had the copy taken the point where it was caught as its home, it would have stopped short of
  // the slot.
  EXPECT_EQ(copy.object().position(), Vec3(-7, 2, 0));  // home is its slot
}

TEST_F(ShapesTest, TheDevelopmentKeysFinishTheCompositeAndWin) {
  LoadComposites({{{1}, {2}, {3}}, {{4}}});
  UntilPlaying(0);
  Run("press " + Slot(0));
  // Finishes the composite with one copy in hand and another waiting; both have to be cleared and
  // the drag sound stopped, or they would carry over into the next composite.
  Run("key v");
  world().Step();
  EXPECT_EQ(Coins(), 5);
  EXPECT_TRUE(game().tray.temporaryFlatShapesList.empty());
  EXPECT_FALSE(audio().IsClipPlaying("drag"));
  // The pointer is still down from the press above, so it is lifted before the next composite is
  // played.
  Run("release 960 540");
  UntilPlaying(1);
  EXPECT_EQ(game().tray.myPosDic[0].inPosFlatShape->shapeType, ShapeType::Diamond);
  // The second press arrives when the game is already won and must not start another win, hence
  // the single log line.
  Run("key w");
  Run("key w");
  EXPECT_EQ(log.Count("Tarkib Winned."), 1u);
  Run("until scene Main_Menu 6");
}

// ---------------------------------------------------------------- back key

TEST_F(ShapesTest, TheBackKeyOpensAndClosesThePauseThatStopsPlay) {
  LoadComposites({{{1}}, {{2}}});
  Run("key escape");  // while the first composite waits
  Run("expect shown @/Canvas/Pause");
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  UntilPlaying(0);
  Run("press " + Slot(0));  // holding a copy
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  Run("move " + Piece(0));
  Run("release " + Piece(0));
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  world().Advance(0.9);  // the finished composite shows its picture
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  world().Advance(10);  // and stays there while the panel is up
  Run("expect field @Tarkib_GamePlay.currentShape /Shape0");
  Run("key escape");
  UntilPlaying(1);  // resumed: the next one comes
  Run("key escape");
  Run("press " + Slot(0));  // nothing is picked up under the panel
  Run("expect field @Tarkib_GamePlay.selectedObject null");
  Run("release " + Slot(0));
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  Solve(1);
  // Paused during the last finish: nothing goes on until Resume, then the
  // win plays and the game leaves.
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  world().Advance(10);
  Run("expect field @Tarkib_GamePlay.winned false");
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  Run("until field @Tarkib_GamePlay.winned true 5");
  Run("until scene Main_Menu 6");
}

TEST_F(ShapesTest, HomeFromThePauseLeavesOnceEvenIfTheWinFollows) {
  LoadComposites({{{1}}});
  UntilPlaying(0);
  Solve(1);
  Run("key escape");
  // The fixture's Pause panel has no buttons, so Home is called directly. The last composite is
  // already finishing at this point, and its win would normally load the menu as well.
  game().pause.Home(game());
  Run("expect field @Tarkib_GamePlay.canPressBackButton false");
  Run("until scene Main_Menu 4");
  // Outlasts the 5 s that other tests allow for the win, so a second load of the menu would show
  // up in the count.
  world().Advance(6);
  EXPECT_EQ(log.Count("scene Main_Menu loaded"), 1u);
}

// ---------------------------------------------------------------- tutorial

TEST_F(ShapesTest, TutorialModePlaysTheSecondCompositeWithTheHandOnTheFirstUnplacedStep) {
  // Composite 1 is the one with three pieces, matching the three steps Scene builds; its
  // neighbours have one each, so opening the wrong one would be noticed.
  Load(Fixture{{{{1}}, {{2}, {3}, {4}}, {{5}}}, true});
  Run("until field @Tarkib_GamePlay.currentShape /Shape1 2");
  Run("expect field @Tarkib_GamePlay.isTutorialScene true");
  Run("expect hidden @/PauseButton");
  world().Advance(0.5);
  Run("expect shown @/Hand");
  Run("expect shown @/Blocker0");
  // The veil over LM_2 takes the touch: its copy cannot be picked up.
  Run("press @/Blocker0");
  Run("expect field @Tarkib_GamePlay.selectedObject null");
  Run("release @/Blocker0");
  // A wrong drop: the hand comes back once the copy is home, on step 0.
  Run("drag " + Slot(0) + " 960 1000 0.1");
  Run("expect hidden @/Hand");
  // Still within the 0.4 s flight home. The further 0.4 s below brings the time to 0.6 s, when the
  // copy is back and the hand shows again.
  world().Advance(0.2);
  Run("expect hidden @/Hand");
  world().Advance(0.4);
  Run("expect shown @/Hand");
  Run("expect shown @/Blocker0");  // step 0 again
  Run("expect hidden @/Blocker1");
  // Solve is not used here because it empties LM_2 last, while the tutorial steps go LM_1, LM_2,
  // LM_1 and veil the slot that is not due.
  Run("drag " + Slot(0) + " " + Piece(0) + " 0.1");
  world().Advance(0.5);
  Run("expect shown @/Blocker1");  // step 1: the copy in LM_2
  Run("drag " + Slot(1) + " " + Piece(1) + " 0.1");
  world().Advance(0.5);
  Run("expect shown @/Blocker0");  // step 2: the third copy, now in LM_1
  Run("drag " + Slot(0) + " " + Piece(2) + " 0.1");
  world().Advance(0.2);
  Run("expect hidden @/Hand");
  world().Step();
  EXPECT_EQ(Coins(), 5);
  Run("until shown @/FadingScreen/Layer/Image 6");
  // The tutorial ends after its one composite and fades to the menu without passing through the
  // win.
  Run("expect field @Tarkib_GamePlay.winned false");
  Run("expect hidden @/Win");
  Run("until scene Main_Menu 2");
}

// Falls back to composite 0 under the normal rules, win included, after logging the reason.
TEST_F(ShapesTest, TutorialModeWithOneCompositeSaysSoAndPlaysTheGame) {
  Load(Fixture{{{{1}}}, true});
  world().Step();
  EXPECT_TRUE(log.Contains("tutorial mode plays the second composite, and the scene has 1"));
  UntilPlaying(0);
  Solve(1);
  Run("until scene Main_Menu 8");
  EXPECT_EQ(Coins(), 5);
}

TEST_F(ShapesTest, AMissingTraySlotStopsTheSceneAndTheGameReturnsToTheMenu) {
  Fixture f{{{{1}}}};
  AddScene("Start", test::ServicesScene().Scene(R"({"name": "Go"})"));
  std::string scene = Scene(f);
  const std::string slot = R"("transformPos_2": "/Tray/Slot2", )";
  scene.replace(scene.find(slot), slot.size(), "");
  for (const char* c : {"sounds/click.wav", "voices/shape.wav"}) ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, 0.3));
  AddScene("2_Shapes", scene);
  AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
  Boot("Start");
  world().System<SceneManager>().LoadScene("2_Shapes");
  Run("until scene Main_Menu 5");
  EXPECT_TRUE(log.Contains("transformPos_2"));
}

TEST_F(ShapesTest, APieceMissingFromItsCompositeIsLeftOutWithALogLine) {
  Fixture f{{{{1}, {2}}}};
  Load(f);
  // Load returns before the first composite opens, so the list can still be altered. The empty
  // entry goes last, leaving indices 0 and 1 for the real pieces, and Solve(2) is enough to
  // finish.
  game().shapesStructList[0]->flatShapesList.push_back({});
  UntilPlaying(0);
  EXPECT_TRUE(log.Contains("composite 'Shape0' lists a piece that is not in the scene"));
  Solve(2);
  world().Step();
  EXPECT_EQ(Coins(), 5);
}

}  // namespace
}  // namespace kudak

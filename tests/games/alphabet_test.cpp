/*
 * Plays a small letter puzzle, built as scene JSON in memory, and checks what a child meets at the
 * tray, the carousel and the back key. Letter and Scene turn a Fixture into JSON;
 * AlphabetTest::Load writes the sounds it names and boots it. Tests then act through script
 * commands in Run, raw pointer input or direct calls, and pass time with Step and Advance. Most
 * play follows one order: OpenMenu, start a letter, UntilPlayable, then drag, because copies still
 * sliding into the tray cannot be picked up.
 */
#include <gtest/gtest.h>

#include "games/alphabet/alphabet_tarkib_gameplay.h"
#include "platform/audio/audio.h"
#include "platform/core/input.h"
#include "platform/io/prefs.h"
#include "platform/render/camera.h"
#include "kit/carousel.h"
#include "kit/game_controller.h"
#include "shell/loading_screen.h"
#include "support/game_test.h"
#include "support/piece_rig.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

// Letter k has `pieces` pieces side by side right of the tray, each a unit
// box; piece i is segment i + 1 (Yekta when it is the only one).
// `missing`: a listed piece left out of the letter's objects; `pictures`:
// the pictures its pieces show (none: rig-less pieces, alike to no other).
std::string Letter(int k, int pieces, int missing = -1, const std::vector<std::string>& pictures = {}) {
  // References between objects are written as absolute paths from this root, while the children
  // below carry bare names.
  const std::string a = "/Letter" + std::to_string(k);
  std::string children = R"({"name": "Map", "components": [{"type": "SpriteRenderer", "size": [3, 1]}]},
      {"name": "Final1", "components": [{"type": "SpriteRenderer", "size": [3, 1]}]},
      {"name": "Final2", "components": [{"type": "SpriteRenderer", "size": [3, 3]}]})";
  std::string list;
  for (int i = 0; i < pieces; ++i) {
    const std::string n = std::to_string(i);
    list += std::string(i ? ", " : "") + "\"" + a + "/Piece" + n + "\"";
    // The path is already in the list at this point, so a missing piece leaves a reference to an
    // object that does not exist, which is what the broken-scene test needs.
    if (i == missing) continue;
    // Unit boxes 1.5 apart leave gaps of 0.5, so a drop at one piece's centre meets that piece
    // alone. With the letter at x = 2, three pieces stand at 2, 3.5 and 5, far from the tray at
    // -6.
    children += R"(, {"name": "Piece)" + n + R"(", "layer": "Shape_Spiny_Tarkib", "position": [)" +
                std::to_string(1.5 * i) + R"(, 0], "components": [{"type": "SkeletalAnimation")" +
                (static_cast<size_t>(i) < pictures.size()
                     ? R"(, "skeletonData": "rigs/)" + pictures[static_cast<size_t>(i)] + R"(.rig")"
                     : std::string()) +
                R"(},
        {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "Spiny_Alphabet", "alphabetType": )" + std::to_string(k) + R"(, "segment": )" +
                std::to_string(pieces == 1 ? 0 : i + 1) + R"(,
         "nameAudio": "voices/letter)" + std::to_string(k) + R"(.wav", "fantasyAudio": "sounds/hold.wav"}]})";
  }
  // Letters share one position, so the board depends on the game showing one at a time.
  return R"({"name": "Letter)" + std::to_string(k) + R"(", "position": [2, 0], "components": [{"type": "AlphabetInTarkib",
      "finalShape_1": ")" + a + R"(/Final1", "finalShape_2": ")" + a + R"(/Final2", "flatMap": ")" + a + R"(/Map",
      "nameAudio": "voices/letter)" + std::to_string(k) + R"(.wav", "flatShapesList": [)" + list + R"(]}],
    "children": [)" + children + "]}";
}

// Left at its defaults it describes a complete scene of letters 0, 1 and 2 with two, three and one
// pieces. Many tests rely on those counts, for instance letter 1 having more pieces than the tray
// has slots.
struct Fixture {
  std::vector<int> pieces = {2, 3, 1};  // per letter
  bool tutorial = false;
  // Also sets the viewport's width, three times the spacing, so at the default it matches the
  // list's own 1680.
  float itemSpacing = 560;
  std::string extraEntry;  // one more alphabetDataList entry, as JSON
  int missingVoice = -1;   // a letter whose voice file is not written
  std::string card;        // the cards' picture (none: a picture-less card)
  bool missingSlot = false;   // the tray's first slot left out of the scene
  bool missingPiece = false;  // letter 0's second piece left out
  std::vector<std::string> pictures;  // letter 0's pieces' pictures
};

std::string Scene(const Fixture& f) {
  std::string list, objects;
  for (size_t k = 0; k < f.pieces.size(); ++k) {
    // Entry k points at the object /Letterk made in the same pass, so the index given to
    // StartGameFromSelectedIndex is also the number in the letter's name.
    list += std::string(k ? ", " : "") + "{" + (f.card.empty() ? "" : R"("sprite": ")" + f.card + R"(", )") +
            R"("audio": "voices/card)" +
            std::to_string(k) + R"(.wav", "alphabetStructure": "/Letter)" + std::to_string(k) + R"("})";
    // The missing piece and the pictures go to letter 0 alone; the others stay whole, so play can
    // go on past it.
    objects += Letter(static_cast<int>(k), f.pieces[k], k == 0 && f.missingPiece ? 1 : -1,
                      k == 0 ? f.pictures : std::vector<std::string>{}) +
               ",";
  }
  // Placed last so that the real letters keep their indexes; after two letters the extra entry is
  // number 2.
  if (!f.extraEntry.empty()) list += ", " + f.extraEntry;
  test::ServicesScene services;
  services.tutorialIsPlaying = f.tutorial;
  services.sfxMusics = {"sounds/click.wav", "sounds/click.wav", "sounds/click.wav", "sounds/click.wav"};
  const std::string cell = "/Canvas/MenuRoot/List/Cell";
  // The slots at (-6, 2) and (-6, -2) are the resting places that the tests compare positions
  // with. MenuRoot and the pause panel start inactive, so seeing either one shown means the game
  // opened it.
  return R"({"objects": [)" + services.Objects() + objects + R"(
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},
    {"name": "Coins", "components": [{"type": "Text"}, {"type": "coinController", "mycoin": "/Coins"}]},
)" + (f.missingSlot ? "" : R"({"name": "Slot1", "position": [-6, 2]},)") + R"(
    {"name": "Slot2", "position": [-6, -2]},
    {"name": "Background", "active": false},
    {"name": "PauseButton"},
    {"name": "Game", "components": [{"type": "AlphabetTarkib_GamePlay",
        "transformPos_1": "/Slot1", "transformPos_2": "/Slot2", "background": "/Background",
        "objectsToHide": ["/PauseButton"],
        "menuRoot": "/Canvas/MenuRoot", "menu": "/Canvas/MenuRoot", "pausePanel": "/Canvas/Pause",
        "shapeCompletedSound": "sounds/stars.wav", "correctPositionedSound": "sounds/right.wav",
        "incorrectPositionedSound": "sounds/wrong.wav",
        "alphabetDataList": [)" + list + R"(]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "MenuRoot", "active": false, "components": [{"type": "AlphabetsItemsMenu",
          "listView": "/Canvas/MenuRoot/List", "previousButton": "/Canvas/MenuRoot/Previous",
          "nextButton": "/Canvas/MenuRoot/Next"}],
       "children": [{"name": "List", "components": [{"type": "RectTransform", "size": [1680, 600]},
                        {"type": "ListView", "cellTemplate": ")" + cell + R"(", "itemSpacing": )" +
         std::to_string(f.itemSpacing) + R"(, "viewportWidth": )" + std::to_string(3 * f.itemSpacing) + R"(}],
                     "children": [{"name": "Cell", "components": [
                         {"type": "RectTransform", "size": [300, 400]}, {"type": "Image"}, {"type": "Button"},
                         {"type": "AlphabetMenuCell", "mContentRootObj": ")" + cell + R"(/Content",
                          "image": ")" + cell + R"(/Content", "button": ")" + cell + R"("}],
                       "children": [{"name": "Content", "components": [{"type": "RectTransform", "size": [300, 400]},
                                                                       {"type": "Image"}]}]}]},
                    {"name": "Previous", "position": [-800, -400], "components": [{"type": "RectTransform", "size": [100, 100]},
                                                                                {"type": "Image"}, {"type": "Button"}]},
                    {"name": "Next", "position": [800, -400], "components": [{"type": "RectTransform", "size": [100, 100]},
                                                                           {"type": "Image"}, {"type": "Button"}]}]},
      {"name": "Pause", "active": false}]}]})";
}

// Copies in the tray and pieces on the map are both Spiny_Alphabet components. InSlot and Slot
// reach the copies, PieceOf and Piece the pieces; in both pairs the first gives the object and the
// second the text that a Run command takes.
class AlphabetTest : public test::GameTest {
 protected:
  // The files have to be in place before Boot, because sounds and pictures are looked for as the
  // scene loads. Giving another scene as `first` leaves the puzzle registered but not opened. A
  // failed ASSERT in here returns from Load alone, not from the test that called it.
  void Load(const Fixture& f = {}, const std::string& first = "7_Alphabet") {
    for (const char* c : {"sounds/click.wav", "sounds/stars.wav", "sounds/right.wav", "sounds/wrong.wav",
                          "sounds/hold.wav"})
      ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, 0.3));
    for (size_t k = 0; k < f.pieces.size(); ++k) {
      // The scene still names this file, so leaving it out tests a missing sound rather than a
      // letter without one.
      if (static_cast<int>(k) != f.missingVoice) {
        ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/letter" + std::to_string(k) + ".wav", 0.5));
      }
      ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/card" + std::to_string(k) + ".wav", 0.5));
    }
    for (const std::string& picture : f.pictures) test::WritePieceRig(assetDir(), picture);
    AddScene("7_Alphabet", Scene(f));
    AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
    Boot(first);
  }
  // Holds while the puzzle scene is open; Instance is dereferenced without a check.
  AlphabetTarkib_GamePlay& game() { return *AlphabetTarkib_GamePlay::Instance; }
  AlphabetsItemsMenu& menu() { return *world().FindComponent<AlphabetsItemsMenu>(); }
  ListView& list() { return *world().FindComponent<ListView>(); }
  Audio& audio() { return world().System<Audio>(); }
  Input& input() { return world().System<Input>(); }
  int Coins() { return world().System<Prefs>().GetInt("coins"); }
  std::string Piece(int letter, int piece) {
    return "@/Letter" + std::to_string(letter) + "/Piece" + std::to_string(piece);
  }
  Spiny_Alphabet& PieceOf(int letter, int piece) {
    // Run marks a reference with a leading "@", which FindPath does not take, so it is cut off
    // here.
    return *world().FindPath(Piece(letter, piece).substr(1))->GetComponent<Spiny_Alphabet>();
  }
  // The copy resting in tray slot `slot` (0: LM_1).
  Spiny_Alphabet* InSlot(int slot) { return game().tray.myPosDic[static_cast<size_t>(slot)].inPosFlatShape.Get(); }
  // Names the slot and not the copy, so a command built from it acts on whichever copy lies there
  // when it runs.
  std::string Slot(int slot) { return "@AlphabetTarkib_GamePlay.myPosDic[" + std::to_string(slot) + "].inPosFlatShape"; }
  // Waits until letter k is in play and its copies rest in the tray.
  void UntilPlayable(int k) {
    // currentShape is set while the copies are still about 20 units to the right of their slots.
    // The further half second covers their slide, during which they cannot be picked up.
    Run("until field @AlphabetTarkib_GamePlay.currentShape /Letter" + std::to_string(k) + " 10");
    world().Advance(0.5);
  }
  // Drops the copy resting in LM_1 (else in LM_2) on the piece it was made from.
  void PlaceFromSlot(int letter) {
    // A slot stays empty once no copies wait for it, so towards a letter's end the last one may
    // lie in either.
    const int slot = InSlot(0) ? 0 : 1;
    Spiny_Alphabet* copy = InSlot(slot);
    ASSERT_TRUE(copy);
    const int segment = static_cast<int>(copy->segment);
    // Undoes the numbering in Letter: segment 0 is a lone piece and gives 0, while segments 1, 2
    // and 3 give pieces 0, 1 and 2.
    const int piece = segment == 0 ? 0 : segment - 1;
    Run("drag " + Slot(slot) + " " + Piece(letter, piece) + " 0.2");
    world().Advance(0.5);  // the next copy slides in
  }
  void Solve(int letter, int pieces) {
    UntilPlayable(letter);
    for (int i = 0; i < pieces; ++i) PlaceFromSlot(letter);
  }
  int GuideCopies() {
    int n = 0;
    world().ForEachComponent<Spiny_Alphabet>(
        [&](Spiny_Alphabet* p) {
          // Told apart by layer: the pieces on the map are on Shape_Spiny_Tarkib and are not
          // counted, so a letter of two pieces counts two copies.
          if (p->object().layerName() == "Shape_Flat_Guide") ++n;
          return true;
        },
        true);
    return n;
  }
  Vec2 ScreenOf(Object& o) {
    return Camera::Main(world())->WorldToScreenPoint({o.position().x, o.position().y});
  }
  void OpenMenu() {
    Run("until shown @/Canvas/MenuRoot 3");
    // A carousel snap is silent while the cards are less than half a second old, so 0.6 seconds
    // lets later moves be heard.
    world().Advance(0.6);
  }
  // Asks about the parents too: an active object under a hidden one is not shown. The path must
  // exist.
  bool Shown(const std::string& path) { return world().FindPath(path)->activeInHierarchy(); }
};

// ---------------------------------------------------------------- play from a chosen letter

struct StartCase {
  const char* name;
  int start;
};

class AlphabetStart : public AlphabetTest, public ::testing::WithParamInterface<StartCase> {};

// Letters follow on from the chosen one without a return to the menu. Started at 0 the coins go
// 10, 20, 30; started at 2 there is a single payment of 10.
TEST_P(AlphabetStart, PlaysFromTheChosenLetterToTheLastPayingAtTheLastPiece) {
  const Fixture f;
  Load(f);
  OpenMenu();
  const int k = GetParam().start;
  game().StartGameFromSelectedIndex(k);
  Run("expect hidden @/Canvas/MenuRoot");
  int paid = 0;
  for (int j = k; j < static_cast<int>(f.pieces.size()); ++j) {
    UntilPlayable(j);
    // Letters before the chosen one must stay hidden during the whole run, not just at its start.
    for (int i = 0; i < k; ++i) EXPECT_FALSE(Shown("/Letter" + std::to_string(i))) << i;
    for (int p = 0; p < f.pieces[static_cast<size_t>(j)]; ++p) {
      // Read before each placement, so a payment for an earlier piece of the letter would show
      // here.
      EXPECT_EQ(Coins(), paid) << "letter " << j << " piece " << p;
      PlaceFromSlot(j);
    }
    paid += 10;
    EXPECT_EQ(Coins(), paid) << "letter " << j;
    EXPECT_TRUE(log.Contains("Shape Completed."));
    Run("until hidden @/Letter" + std::to_string(j) + " 8");
  }
  Run("until field @AlphabetTarkib_GamePlay.winned true 0.1");
  Run("until shown @/Canvas/MenuRoot 3");
  // Read again once the menu is back, to show that finishing the last letter adds no payment of
  // its own.
  EXPECT_EQ(Coins(), paid);
}

INSTANTIATE_TEST_SUITE_P(From, AlphabetStart,
                         ::testing::Values(StartCase{"First", 0}, StartCase{"Middle", 1}, StartCase{"Last", 2}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AlphabetTest, CopiesSlideInFromTheRightAndLM1FillsFirst) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(1);  // three pieces
  Run("until field @AlphabetTarkib_GamePlay.currentShape /Letter1 3");
  ASSERT_TRUE(InSlot(0) && InSlot(1));
  // A copy starts 20 units right of its slot, so at -6 + 20 = 14. The tolerance allows for the
  // little it may have moved by the time the wait ends.
  EXPECT_NEAR(InSlot(0)->object().position().x, -6 + 20, 0.5);
  EXPECT_TRUE(InSlot(0)->Visible());
  EXPECT_EQ(InSlot(0)->DrawOrder(), Spiny_Alphabet::kTrayOrder);
  EXPECT_EQ(InSlot(0)->segment, SegmentID::_1);
  EXPECT_EQ(InSlot(1)->segment, SegmentID::_2);
  // Three pieces and two slots leave one copy waiting.
  EXPECT_EQ(game().tray.temporaryFlatShapesList.size(), 1u);
  // Not to be picked up on its way in.
  input().PointerDown(0, ScreenOf(InSlot(0)->object()));
  world().Step();
  EXPECT_FALSE(game().tray.drag.held);
  input().PointerUp(0, {0, 0});
  world().Step();
  world().Advance(0.45);
  EXPECT_EQ(InSlot(0)->object().position(), Vec3(-6, 2, 0));
  EXPECT_TRUE(InSlot(0)->myCollider->enabled());
  EXPECT_FALSE(PieceOf(1, 0).Visible());  // the pieces wait on the map unseen
  PlaceFromSlot(1);
  // Segment 1 has left LM_1 and the waiting segment 3 takes its place, while segment 2 stays where
  // it was and does not move up.
  EXPECT_EQ(InSlot(0)->segment, SegmentID::_3);  // the freed slot takes the next
  EXPECT_EQ(InSlot(1)->segment, SegmentID::_2);
}

TEST_F(AlphabetTest, APlacedPieceShowsSaysItsNameAndStaysOnTopWithoutDrops) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  // Counted from here because the same voice file also belongs to the letter itself and may have
  // been started before.
  const int before = audio().CountStarts("letter0");
  Run("drag " + Slot(0) + " " + Piece(0, 0) + " 0.2");
  Run("expect sound right");
  Spiny_Alphabet& piece = PieceOf(0, 0);
  EXPECT_TRUE(piece.correctShapeLocated);
  EXPECT_TRUE(piece.Visible());
  EXPECT_EQ(audio().CountStarts("letter0"), before + 1);
  world().Step();
  world().Step();
  EXPECT_EQ(piece.DrawOrder(), Spiny_Alphabet::kOnTopOrder);
  // A placed piece gives up its collider, so it cannot catch a later drop meant for a piece
  // beneath or beside it.
  EXPECT_FALSE(piece.myCollider->enabled());
}

// A dot lying inside its body's area, as in ج: each copy still finds its own piece.
TEST_F(AlphabetTest, ACopyLandsOnItsOwnPieceUnderAnotherPiecesArea) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  // The dot's box now covers -0.3 to 0.7 and the body's -0.5 to 0.5, so a drop at the body's
  // centre lies in both. Taking the topmost piece there would find the dot and count the drop as
  // wrong.
  world().FindPath("/Letter0/Piece1")->SetLocalPosition({0.2f, 0, 0});  // over the body, drawn above it
  Run("drag " + Slot(0) + " " + Piece(0, 0) + " 0.2");
  Run("expect sound right");
  EXPECT_TRUE(PieceOf(0, 0).correctShapeLocated);
  EXPECT_FALSE(PieceOf(0, 1).correctShapeLocated);
  world().Advance(0.5);
  Run("drag " + Slot(1) + " " + Piece(0, 1) + " 0.2");
  EXPECT_TRUE(PieceOf(0, 1).correctShapeLocated);
  EXPECT_EQ(Coins(), 10);
}

// The two dots of ت are one picture: either dot's copy fits either dot
// still free, and the letter is paid once all three pieces are placed.
TEST_F(AlphabetTest, ADotsCopyLandsOnEitherDot) {
  Fixture f;
  f.pieces = {3};
  // Pieces 1 and 2 show the same picture, and that is what makes their copies interchangeable.
  // Pieces without a picture match no other, so the tests without pictures stay strict.
  f.pictures = {"body", "dot", "dot"};
  Load(f);
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  ASSERT_EQ(InSlot(1)->segment, SegmentID::_2);
  // PlaceFromSlot would carry the copy to its own piece, so the drags are written out here.
  Run("drag " + Slot(1) + " " + Piece(0, 2) + " 0.2");  // the first dot's copy on the second dot
  Run("expect sound right");
  EXPECT_TRUE(PieceOf(0, 2).correctShapeLocated);
  EXPECT_FALSE(PieceOf(0, 1).correctShapeLocated);
  world().Advance(0.5);
  // The next copy in this slot is the second dot's, whose own piece is already taken. It must fit
  // the first dot, or the letter could not be finished.
  ASSERT_EQ(InSlot(1)->segment, SegmentID::_3);
  Run("drag " + Slot(1) + " " + Piece(0, 1) + " 0.2");
  Run("expect sound right");
  EXPECT_TRUE(PieceOf(0, 1).correctShapeLocated);
  // Both dots are placed but the body is not, so nothing is paid yet.
  EXPECT_EQ(Coins(), 0);
  world().Advance(0.5);
  Run("drag " + Slot(0) + " " + Piece(0, 0) + " 0.2");
  EXPECT_TRUE(PieceOf(0, 0).correctShapeLocated);
  EXPECT_EQ(Coins(), 10);
}

TEST_F(AlphabetTest, AWrongDropGoesHomeAndCannotBePickedOnTheWay) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  // Kept as a pointer so that the same copy can be followed on its way back.
  Spiny_Alphabet* copy = InSlot(0);  // segment 1, dropped on segment 2's piece
  Run("drag " + Slot(0) + " " + Piece(0, 1) + " 0.2");
  Run("expect sound wrong");
  EXPECT_FALSE(PieceOf(0, 1).correctShapeLocated);
  // Holds a value while the copy flies home and is empty again on arrival. The collider is off for
  // the same stretch, so the copy cannot be caught in flight.
  EXPECT_TRUE(game().tray.selectedObjectIsInStartPosition.has_value());
  EXPECT_FALSE(copy->myCollider->enabled());
  world().Advance(0.45);
  EXPECT_EQ(copy->object().position(), Vec3(-6, 2, 0));
  EXPECT_TRUE(copy->myCollider->enabled());
  EXPECT_EQ(copy->DrawOrder(), Spiny_Alphabet::kTrayOrder);
  EXPECT_FALSE(game().tray.selectedObjectIsInStartPosition.has_value());
}

TEST_F(AlphabetTest, ChoosingALetterMidLetterDiscardsItsCopiesAndStartsClean) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(1);
  UntilPlayable(1);
  PlaceFromSlot(1);
  // Hold a copy while the menu is brought up and another letter chosen.
  input().PointerDown(0, ScreenOf(InSlot(0)->object()));
  world().Step();
  ASSERT_TRUE(game().tray.drag.held);
  // Called with a finger still holding a copy. The hold, the copies of letter 1 and the letter
  // itself must be gone at once, before another frame runs, or the release below would act on a
  // discarded object.
  game().StartGameFromSelectedIndex(0);
  EXPECT_EQ(GuideCopies(), 0);
  EXPECT_FALSE(game().tray.drag.held);
  EXPECT_FALSE(Shown("/Letter1"));
  input().PointerUp(0, {0, 0});
  world().Step();
  UntilPlayable(0);
  // Two copies, one for each piece of letter 0, show that none of letter 1's came back.
  EXPECT_EQ(GuideCopies(), 2);
  EXPECT_EQ(InSlot(0)->alphabetType, Alphabet::A);
  EXPECT_EQ(InSlot(1)->alphabetType, Alphabet::A);
  Solve(0, 2);
  EXPECT_EQ(Coins(), 10);
  // Letter 1 is played again from its unplaced state.
  UntilPlayable(1);
  EXPECT_FALSE(PieceOf(1, 0).correctShapeLocated);
  EXPECT_FALSE(PieceOf(1, 0).Visible());
}

TEST_F(AlphabetTest, PressesAreIgnoredAfterTheLastLetterUntilTheNextStart) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(2);
  UntilPlayable(2);
  Run("drag " + Slot(0) + " " + Piece(2, 0) + " 0.2");
  Run("until field @AlphabetTarkib_GamePlay.winned true 8");
  Run("until shown @/Canvas/MenuRoot 3");
  // A copy left where a press would meet it, nothing on top.
  game().menuRoot->SetActive(false);
  // The finished game has cleared its tray, so a copy is made by hand from a map piece: put on the
  // copies' layer, activated and sent to the first slot.
  Object& copy = world().Instantiate(PieceOf(2, 0).object());
  copy.SetLayerName("Shape_Flat_Guide");
  copy.SetActive(true);
  copy.GetComponent<Spiny_Alphabet>()->InitializeForLeftSizeMenu(PositionIndex::LM_1, {-6, 2, 0});
  // Lets the slide end, so that the press is refused because the game is won and not because the
  // copy is still moving.
  world().Advance(0.5);
  input().PointerDown(0, ScreenOf(copy));
  world().Step();
  EXPECT_FALSE(game().tray.drag.held);
  input().PointerUp(0, ScreenOf(copy));
  world().Step();
  // It lies exactly where the next letter's first copy will rest and would otherwise be under the
  // press below.
  world().Destroy(copy);
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  input().PointerDown(0, ScreenOf(InSlot(0)->object()));
  world().Step();
  EXPECT_TRUE(game().tray.drag.held);
}

TEST_F(AlphabetTest, ASecondFingerWhileACopyIsHeldIsIgnored) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  Object& first = InSlot(0)->object();
  Object& second = InSlot(1)->object();
  // Kept to show that the second finger's press and move did not shift this copy.
  const Vec3 secondAt = second.position();
  input().PointerDown(0, ScreenOf(first));
  world().Step();
  input().PointerDown(1, ScreenOf(second));
  world().Step();
  input().PointerMove(1, {100, 100});
  world().Step();
  input().PointerUp(1, {100, 100});
  world().Step();
  EXPECT_EQ(game().tray.drag.held.Get(), &first);
  EXPECT_EQ(second.position(), secondAt);
  // The first finger finishes its drag after the second was lifted; had that release ended the
  // hold, nothing would be placed here.
  const Vec2 target = ScreenOf(PieceOf(0, 0).object());
  input().PointerMove(0, target);
  world().Step();
  input().PointerUp(0, target);
  world().Step();
  EXPECT_TRUE(PieceOf(0, 0).correctShapeLocated);
}

TEST_F(AlphabetTest, TheDevelopmentKeyFinishesTheLetterAndClearsItsTray) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(1);
  UntilPlayable(1);
  Run("key v");
  world().Step();
  EXPECT_EQ(GuideCopies(), 0);
  // A letter finished by the key pays nothing, though the game still goes on to the next one.
  EXPECT_EQ(Coins(), 0);
  UntilPlayable(2);
  ASSERT_TRUE(InSlot(0));
  EXPECT_EQ(InSlot(0)->alphabetType, static_cast<Alphabet>(2));
}

TEST_F(AlphabetTest, TheFinishSaysTheLetterWhenItIsShownThenSwapsInTheWord) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(2);
  UntilPlayable(2);
  Run("drag " + Slot(0) + " " + Piece(2, 0) + " 0.2");
  // Taken after the drop, since the placed piece has already said the same clip once.
  const int said = audio().CountStarts("letter2");  // the piece said it
  // The voice is expected between 1.1 and 1.3 seconds after the drag: the whole shape is up and
  // still silent here, and has spoken at the next check.
  world().Advance(0.8 + 0.3);
  EXPECT_TRUE(Shown("/Letter2/Final1"));
  EXPECT_FALSE(Shown("/Letter2/Map"));
  EXPECT_EQ(audio().CountStarts("letter2"), said);
  world().Advance(0.2);
  EXPECT_EQ(audio().CountStarts("letter2"), said + 1);
  world().Advance(2);
  EXPECT_FALSE(Shown("/Letter2/Final1"));
  EXPECT_TRUE(Shown("/Letter2/Final2"));
  Run("until hidden @/Letter2 4");
  // The letter shrinks to nothing before it is hidden.
  EXPECT_NEAR(world().FindPath("/Letter2")->localScale().x, 0, 1e-3);
}

// ---------------------------------------------------------------- carousel

struct WrapCase {
  const char* name;
  int index, n, wrapped;
};

class CarouselWrap : public ::testing::TestWithParam<WrapCase> {};

// The result lies from 0 to n - 1 for negative indexes as well, where the % of C++ alone would
// give -1 for -1. Round a list of 32, 65 gives 1 and -33 gives 31.
TEST_P(CarouselWrap, RepeatsTheListBothWays) {
  EXPECT_EQ(Carousel::WrapIndex(GetParam().index, GetParam().n), GetParam().wrapped);
}

INSTANTIATE_TEST_SUITE_P(Indexes, CarouselWrap,
                         ::testing::Values(WrapCase{"Zero", 0, 32, 0}, WrapCase{"Last", 31, 32, 31},
                                           WrapCase{"PastTheEnd", 32, 32, 0}, WrapCase{"TwiceRound", 65, 32, 1},
                                           WrapCase{"MinusOne", -1, 32, 31}, WrapCase{"MinusN", -32, 32, 0},
                                           WrapCase{"MinusNMinusOne", -33, 32, 31}, WrapCase{"OneLetter", -5, 1, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AlphabetTest, TheCarouselShowsEveryLetterAndWrapsPastBothEnds) {
  Load();
  OpenMenu();
  ASSERT_FALSE(list().ItemList().empty());
  for (const auto& item : list().ItemList()) {
    const auto* cell = item.cell->GetComponent<AlphabetMenuCell>();
    // The list's own indexes run on past both ends while the cell keeps the wrapped one: with
    // three letters, item -1 shows letter 2 and item 3 shows letter 0.
    EXPECT_EQ(cell->cellIndex, Carousel::WrapIndex(item.index, 3)) << item.index;
    EXPECT_EQ(cell->cellData.alphabetStructure.Get(), game().alphabetDataList[static_cast<size_t>(cell->cellIndex)]
                                                          .alphabetStructure.Get());
  }
}

struct ScaleCase {
  const char* name;
  float spacing;     // the neighbour's distance from the centre
  float neighbour;   // its expected scale
};

class CarouselScale : public AlphabetTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CarouselScale, FullSizeAtTheCentreShrinkingToAFifth) {
  Fixture f;
  f.itemSpacing = GetParam().spacing;
  Load(f);
  OpenMenu();
  world().Step();
  for (const auto& item : list().ItemList()) {
    const float d = std::fabs(item.distanceWithViewPortSnapCenter);
    const Object& content = *item.cell->GetComponent<AlphabetMenuCell>()->mContentRootObj;
    if (d < 1) {
      EXPECT_NEAR(content.localScale().x, 1, 1e-4);
    } else {
      // Items further out than the neighbour are expected at the smallest size. With a spacing of
      // 350 the second card lies 700 away and is held at 0.2.
      const float expected = std::fabs(d - GetParam().spacing) < 1 ? GetParam().neighbour : 0.2f;
      EXPECT_NEAR(content.localScale().x, expected, 1e-3) << d;
      EXPECT_LT(content.localPosition().y, 0);  // sunk below the centre card
    }
  }
}

// The expected sizes fit 1 - d / 700 with a floor of 0.2: 350 gives 0.5, 500 gives 0.2857, and 560
// is where the floor is met exactly.
INSTANTIATE_TEST_SUITE_P(Distances, CarouselScale,
                         ::testing::Values(ScaleCase{"Half", 350, 0.5f}, ScaleCase{"JustAboveMinimum", 500, 0.2857f},
                                           ScaleCase{"AtMinimum", 560, 0.2f}, ScaleCase{"BeyondMinimum", 800, 0.2f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AlphabetTest, ASnapWithinHalfASecondOfTheCardsSaysNothing) {
  Load();
  // OpenMenu is not used here because its wait of 0.6 seconds would make the cards old enough to
  // speak.
  Run("until shown @/Canvas/MenuRoot 3");
  menu().JumpToCell(1);  // cards a frame old
  EXPECT_EQ(audio().CountStarts("card1"), 0);
  world().Advance(0.6);
  menu().JumpToCell(1);
  // The second call says card 2 and not card 1, so the argument counts cards from where the list
  // stands: 0 to 1 in silence, then 1 to 2 aloud.
  EXPECT_EQ(audio().CountStarts("card2"), 1);
}

struct ArrowCase {
  const char* name;
  const char* button;
  int step;
};

class CarouselArrows : public AlphabetTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(CarouselArrows, MoveExactlyOneCardAndLeaveItSnapped) {
  Load();
  OpenMenu();
  int at = list().NearestItem()->index;
  // Four taps on three letters carry the list past its end in either direction.
  for (int tap = 0; tap < 4; ++tap) {
    Run(std::string("tap @/Canvas/MenuRoot/") + GetParam().button);
    at += GetParam().step;
    EXPECT_EQ(list().NearestItem()->index, at) << tap;
    // Checked straight after the tap: an arrow leaves the list at rest on the new card, with no
    // snap still under way.
    EXPECT_FALSE(list().isSnapping());
    EXPECT_NEAR(list().NearestItem()->distanceWithViewPortSnapCenter, 0, 1e-3);
  }
  // From item 0, four steps forward end on card 1 and four steps back on card 2.
  Run("expect sound card" + std::to_string(Carousel::WrapIndex(at, 3)));
}

INSTANTIATE_TEST_SUITE_P(Arrows, CarouselArrows,
                         ::testing::Values(ArrowCase{"Next", "Next", 1}, ArrowCase{"Previous", "Previous", -1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AlphabetTest, TappingACardStartsThatLetterWithAClick) {
  Load();
  OpenMenu();
  int side = -1;  // the card left of the centre: the last letter
  // A cell's place in ItemList is not its index, so the card left of the centre is looked up by
  // index -1, which wraps to letter 2.
  for (size_t i = 0; i < list().ItemList().size(); ++i)
    if (list().ItemList()[i].index == -1) side = static_cast<int>(i);
  ASSERT_GE(side, 0);
  Run("tap @ListView.ItemList[" + std::to_string(side) + "].cell");
  Run("expect sound click");
  Run("expect field @AlphabetTarkib_GamePlay.selectedIndexForPlay 2");
  EXPECT_TRUE(log.Contains("letter card 2"));
  UntilPlayable(2);
}

// ---------------------------------------------------------------- back key and pause panel

TEST_F(AlphabetTest, BackKeyFollowsTheStateTable) {
  Load();
  OpenMenu();
  // First menu: nothing.
  Run("key escape");
  Run("expect shown @/Canvas/MenuRoot");
  Run("expect hidden @/Canvas/Pause");
  Run("expect scene 7_Alphabet");
  // Letter playing: opens the pause panel; paused: closes it.
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  Run("expect field @AlphabetTarkib_GamePlay.isActivePausePanel true");
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  Run("expect field @AlphabetTarkib_GamePlay.isActivePausePanel false");
  // Menu over a game: hides the menu; the letter goes on and back pauses it again.
  game().GoToLevelsMenu();
  Run("until shown @/Canvas/MenuRoot 2");
  Run("key escape");
  Run("expect hidden @/Canvas/MenuRoot");
  Run("expect shown @/Letter0");
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  // The panel has to be closed before the drags, since presses on the board are ignored under it.
  Run("key escape");
  // Placing both pieces for the usual 10 coins shows that the letter kept its state through the
  // menu and the pauses.
  PlaceFromSlot(0);
  PlaceFromSlot(0);
  EXPECT_EQ(Coins(), 10);
}

TEST_F(AlphabetTest, MenuOverAGameWithThePauseMarkedOpenClosesItOnTheNextBack) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  Run("key escape");  // paused
  game().GoToLevelsMenu();  // the panel's menu button
  Run("until shown @/Canvas/MenuRoot 2");
  Run("key escape");
  Run("expect hidden @/Canvas/MenuRoot");
  // Hiding the menu does not clear the mark left by the first back. The next back therefore closes
  // the pause and it takes one more to open it again.
  Run("expect field @AlphabetTarkib_GamePlay.isActivePausePanel true");
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  Run("expect field @AlphabetTarkib_GamePlay.isActivePausePanel false");
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
}

TEST_F(AlphabetTest, ALetterChosenFromTheMenuOverAPauseHidesThePanelButKeepsItsMark) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  Run("key escape");
  game().GoToLevelsMenu();
  Run("until shown @/Canvas/MenuRoot 2");
  game().StartGameFromSelectedIndex(1);
  Run("expect hidden @/Canvas/Pause");
  // The panel is hidden but its mark is still set. Even so, the next back must show the panel and
  // not spend itself on clearing the mark.
  Run("expect field @AlphabetTarkib_GamePlay.isActivePausePanel true");
  UntilPlayable(1);
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
}

TEST_F(AlphabetTest, PressesOnTheBoardAreIgnoredUnderThePausePanelAndTheMenu) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  Run("key escape");
  input().PointerDown(0, ScreenOf(InSlot(0)->object()));
  world().Step();
  EXPECT_FALSE(game().tray.drag.held);
  input().PointerUp(0, {0, 0});
  world().Step();
  // Closes the panel first, so that the second half tests the menu alone.
  Run("key escape");
  game().GoToLevelsMenu();
  Run("until shown @/Canvas/MenuRoot 2");
  input().PointerDown(0, ScreenOf(InSlot(0)->object()));
  world().Step();
  EXPECT_FALSE(game().tray.drag.held);
  input().PointerUp(0, {0, 0});
  world().Step();
}

TEST_F(AlphabetTest, PausedDuringTheLastFinishTheMenuComesWithNothingToResume) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(2);
  UntilPlayable(2);
  PlaceFromSlot(2);
  Run("key escape");  // paused while the letter is shown whole
  // The finish is not stopped by the pause: it runs to the end beneath the panel and brings up the
  // menu.
  Run("until field @AlphabetTarkib_GamePlay.winned true 8");
  Run("until shown @/Canvas/MenuRoot 2");
  Run("expect hidden @/Canvas/Pause");
  // The mark is cleared along with the panel, so in the next game a single back is enough to
  // pause.
  Run("expect field @AlphabetTarkib_GamePlay.isActivePausePanel false");
  // As on the first menu, back leaves the menu up rather than baring an empty board.
  Run("key escape");
  Run("expect shown @/Canvas/MenuRoot");
  game().StartGameFromSelectedIndex(0);
  UntilPlayable(0);
  Run("key escape");
  Run("expect shown @/Canvas/Pause");
}

// ---------------------------------------------------------------- tutorial mode and bad input

TEST_F(AlphabetTest, TutorialModeShowsNeitherMenuNorLetterAndBackLeaves) {
  Fixture f;
  f.tutorial = true;
  Load(f);
  // As long as the other tests wait for the menu to appear, so its absence here is not a matter of
  // being too early.
  world().Advance(3);
  Run("expect hidden @/Canvas/MenuRoot");
  Run("expect hidden @/PauseButton");
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(Shown("/Letter" + std::to_string(k)));
  Run("expect field @AlphabetTarkib_GamePlay.isTutorialScene true");
  Run("key escape");
  Run("until scene Main_Menu 3");
}

struct BadIndexCase {
  const char* name;
  int index;
};

class AlphabetBadIndex : public AlphabetTest, public ::testing::WithParamInterface<BadIndexCase> {};

// A bad index ends the game as won without playing: 3 is the first index past the three letters.
// The player gets the menu back and no coins.
TEST_P(AlphabetBadIndex, StartsNoLetterAndReturnsToTheMenu) {
  Load();
  OpenMenu();
  game().StartGameFromSelectedIndex(GetParam().index);
  Run("until field @AlphabetTarkib_GamePlay.winned true 1.2");
  EXPECT_TRUE(log.Contains("no letter " + std::to_string(GetParam().index)));
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(Shown("/Letter" + std::to_string(k)));
  Run("until shown @/Canvas/MenuRoot 2");
  EXPECT_EQ(Coins(), 0);
}

INSTANTIATE_TEST_SUITE_P(Indexes, AlphabetBadIndex,
                         ::testing::Values(BadIndexCase{"PastTheEnd", 3}, BadIndexCase{"FarPast", 99},
                                           BadIndexCase{"Negative", -1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AlphabetTest, AnEntryWithoutItsLetterIsPassedOverWithALogLine) {
  Fixture f;
  f.pieces = {1, 1};
  f.extraEntry = R"({"audio": "voices/card0.wav"})";
  Load(f);
  OpenMenu();
  // Entry 2 is the one without a letter object. Play reaches it after letter 1, passes over it and
  // ends, so 10 coins are paid for the one letter solved.
  game().StartGameFromSelectedIndex(1);
  Solve(1, 1);
  Run("until field @AlphabetTarkib_GamePlay.winned true 8");
  EXPECT_TRUE(log.Contains("letter 2 has no letter object"));
  EXPECT_EQ(Coins(), 10);
}

TEST_F(AlphabetTest, AMissingPieceSoundOrCardPictureIsLoggedAndPlayGoesOn) {
  Fixture f;
  f.missingVoice = 0;
  f.card = "pictures/card.png";  // never written
  Load(f);
  OpenMenu();
  // Both problems are already in the log when the menu is up, before a letter is started.
  EXPECT_TRUE(log.Contains("pictures/card.png"));
  EXPECT_TRUE(log.Contains("voices/letter0.wav"));
  game().StartGameFromSelectedIndex(0);
  Solve(0, 2);
  EXPECT_EQ(Coins(), 10);
  UntilPlayable(1);
}

struct BrokenSceneCase {
  const char* name;
  bool missingSlot, missingPiece;
  const char* logged;
};

class AlphabetBrokenScene : public AlphabetTest, public ::testing::WithParamInterface<BrokenSceneCase> {};

TEST_P(AlphabetBrokenScene, ASceneMissingAListedObjectDoesNotOpenAndTheMenuStays) {
  Fixture f;
  f.missingSlot = GetParam().missingSlot;
  f.missingPiece = GetParam().missingPiece;
  // Boots the menu first, so that there is an open scene to stay on when the puzzle is refused.
  Load(f, "Main_Menu");
  LoadingScreen::LoadSceneCovered("7_Alphabet", 0);
  world().Advance(3.1);
  Run("expect scene Main_Menu");
  EXPECT_TRUE(log.Contains(GetParam().logged));
}

// The log must point to what is missing: for the slot, the field that refers to it; for the piece,
// the path listed in the letter.
INSTANTIATE_TEST_SUITE_P(Missing, AlphabetBrokenScene,
                         ::testing::Values(BrokenSceneCase{"TraySlot", true, false, "transformPos_1"},
                                           BrokenSceneCase{"LetterPiece", false, true, "/Letter0/Piece1"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kudak

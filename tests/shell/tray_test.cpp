// The side tray on a piece of its own making: the kit knows pieces only
// through the operations a game's piece provides, so a small piece and a
// small game show what the tray itself does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/tween.h"
#include "platform/core/input.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "kit/my_touch_manager.h"
#include "kit/tray.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

// Stands both for a piece on the map and for the copy of it that the tray hands out. The collider
// is the piece's grip: on while it may be pressed or dropped on, off while it is held, travelling
// home or placed.
class TrayTestPiece : public Component {
  KUDAK_COMPONENT(TrayTestPiece)

  int kind = 0;
  int segment = 0;
  int look = 0;  // pieces of one kind and one look (not 0) look alike
  PositionIndex positionIndex = PositionIndex::OnOriginalShape;
  bool correctShapeLocated = false;
  // Counts pick-ups, so a test can tell a press that was ignored from one that took hold. It is
  // not among the visited fields, so a scene cannot preset it.
  int dragged = 0;

  void Fields(FieldVisitor& v) override {
    v("kind", kind);
    v("segment", segment);
    v("look", look);
    v("positionIndex", positionIndex);
    v("correctShapeLocated", correctShapeLocated);
  }

  // Sends the copy to its slot in 0.44 s. The area is on from the start of the slide, so tests
  // wait for it to settle before they aim at it.
  void InitializeForLeftSizeMenu(PositionIndex i, Vec3 point) {
    Area(true);
    positionIndex = i;
    TweenMove(object(), point, 0.44f);
  }
  void SetDragOptions() {
    Area(false);
    ++dragged;
  }
  // The area, off since the pick-up, comes back on only on arrival, which keeps a travelling copy
  // from being grabbed again. The callback runs after that.
  void GoBackToStartPosition(Vec3 home, Action onCompleted) {
    // The tween may finish after the piece is destroyed. The reference then tests false, and both
    // the area change and the callback are skipped.
    Ref<TrayTestPiece> self = this;
    TweenMove(object(), home, 0.4f).OnComplete([self, onCompleted] {
      if (!self) return;
      self->Area(true);
      Invoke(onCompleted);
    });
  }
  void CorrectFlatShapeLocated() {
    correctShapeLocated = true;
    Area(false);
  }
  // Identity for the tray: kind and segment, whatever the look.
  bool Equals(const TrayTestPiece& o) const { return kind == o.kind && segment == o.segment; }
  // A looser match that leaves segment out: kind 4 look 7 matches another kind 4 look 7, but not
  // kind 5 look 7. Look 0 matches nothing, not even itself.
  bool LooksLike(const TrayTestPiece& o) const { return kind == o.kind && look != 0 && look == o.look; }

 private:
  void Area(bool on) {
    if (auto* a = object().GetComponent<Collider2D>()) a->SetEnabled(on);
  }
};

// The smallest game around a tray: it passes touches on, supplies the rules and counts the
// callbacks for the tests to read.
class TrayTestGame : public Component {
  KUDAK_COMPONENT(TrayTestGame)

  std::vector<Ref<TrayTestPiece>> pieces;
  float entryOffsetX = -20;
  bool won = false;
  int completed = 0;
  int released = 0;
  Tray<TrayTestPiece> tray;

  // Visiting the tray's fields as the game's own is what lets scenario paths such as
  // @TrayTestGame.myPosDic[0] reach into the tray.
  void Fields(FieldVisitor& v) override {
    v("pieces", pieces);
    v("entryOffsetX", entryOffsetX);
    v("completed", completed);
    tray.Fields(v);
  }
  void Awake() override { SetRules(); }
  // The handlers capture this, so the subscription is dropped in OnDisable and made again on the
  // next enable.
  void OnEnable() override {
    MyTouchManager::Subscribe(
        touches_, [this](Vec2 p) { tray.drag.OnPressed(p); }, [this](Vec2 p) { tray.drag.OnMoved(p); },
        [this](Vec2 p) { tray.drag.OnReleased(p); });
  }
  void OnDisable() override { touches_.Clear(); }
  // The first point is LM_1, the upper slot, and the second is LM_2.
  void Start() override { tray.BuildSlots({-7, 2, 0}, {-7, -2, 0}); }
  // Copies have to exist before the menu can move two of them into the slots. Start must have
  // built those slots, so this is not called until a frame has been stepped.
  void Play() {
    tray.CloneGuides(pieces);
    tray.UpdateLeftMenu();
  }

 private:
  TouchSubscription touches_;
  void SetRules() {
    // The entry offset is read here once, in Awake, so it has to come from the scene. The won flag
    // is read through a lambda at each press, so a test can change it midway.
    tray.SetRules(*this, {.entryOffsetX = entryOffsetX,
                           .ignorePresses = [this] { return won; },
                           .dragSound = [](TrayTestPiece&) { return AudioClip(); },
                           .onShapeCompleted = [this] { ++completed; },
                           .onReleased = [this] { ++released; }});
  }
};

// kinds[i] (and segments[i], looks[i]) make piece i, laid out along the map.
std::string Scene(const std::vector<int>& kinds, const std::vector<int>& segments, const std::vector<int>& looks,
                  float entryOffsetX) {
  std::string pieces, list;
  // Pieces stand 2.5 apart with boxes 1 wide, so their areas never overlap and a drop aimed at one
  // cannot touch its neighbour.
  for (size_t i = 0; i < kinds.size(); ++i) {
    const std::string n = std::to_string(i);
    if (i) {
      pieces += ",";
      list += ",";
    }
    pieces += R"({"name": "Piece)" + n + R"(", "layer": "Shape_Spiny_Tarkib", "position": [)" +
              std::to_string(2.5 * static_cast<double>(i)) + R"(, 0], "components": [
                 {"type": "BoxCollider2D", "size": [1, 1]},
                 {"type": "TrayTestPiece", "kind": )" + std::to_string(kinds[i]) + R"(, "segment": )" +
              std::to_string(segments[i]) + R"(, "look": )" + std::to_string(looks[i]) + "}]}";
    list += R"("/Map/Piece)" + n + R"(")";
  }
  test::ServicesScene services;
  return services.Scene(R"(
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},
    {"name": "Map", "children": [)" + pieces + R"(]},
    {"name": "Game", "components": [{"type": "TrayTestGame", "entryOffsetX": )" + std::to_string(entryOffsetX) +
                        R"(, "pieces": [)" + list + "]}]}");
}

class TrayTest : public test::GameTest {
 protected:
  // Empty segments or looks become zeros, one per piece. Lists that are given must be as long as
  // kinds, since the scene text indexes them together.
  void Load(const std::vector<int>& kinds, std::vector<int> segments = {}, float entryOffsetX = -20,
            std::vector<int> looks = {}) {
    if (segments.empty()) segments.assign(kinds.size(), 0);
    if (looks.empty()) looks.assign(kinds.size(), 0);
    // The base fixture's hook adds the scene source, so it is called first and not replaced. This
    // has to be done before Boot, which carries the hook over to the app it creates and needs both
    // types registered to load the scene.
    auto hook = app().onWorldCreated;
    app().onWorldCreated = [hook](World& w) {
      hook(w);
      w.Registry().Register<TrayTestPiece>();
      w.Registry().Register<TrayTestGame>();
    };
    AddScene("Tray", Scene(kinds, segments, looks, entryOffsetX));
    Boot("Tray");
    world().Step();
    game().Play();
  }
  TrayTestGame& game() { return *world().FindComponent<TrayTestGame>(); }
  Tray<TrayTestPiece>& tray() { return game().tray; }
  // The piece of the map that the copy in slot `slot` was made from.
  int SlotPiece(size_t slot) {
    TrayTestPiece* copy = tray().myPosDic[slot].inPosFlatShape.Get();
    if (!copy) return -1;
    for (size_t i = 0; i < game().pieces.size(); ++i)
      if (game().pieces[i]->Equals(*copy)) return static_cast<int>(i);
    return -2;
  }
  std::string Slot(size_t slot) { return "@TrayTestGame.myPosDic[" + std::to_string(slot) + "].inPosFlatShape"; }
  std::string Piece(int i) { return "@/Map/Piece" + std::to_string(i); }
  // Longer than both the 0.44 s slide into a slot and the 0.4 s way home, so copies are at rest
  // afterwards.
  void Settle() { world().Advance(0.5); }
  // Drops the copy in `slot` on its own piece.
  void RightDrop(size_t slot) {
    // Looked up before the drag, because a right drop empties the slot or refills it with another
    // copy.
    const int piece = SlotPiece(slot);
    ASSERT_GE(piece, 0) << "slot " << slot << " is empty";
    Run("drag " + Slot(slot) + " " + Piece(piece) + " 0.1");
  }
};

TEST_F(TrayTest, CopiesWaitHiddenOffTheBoardInListOrderAndTwoEnterTheSlots) {
  Load({1, 2, 3});
  ASSERT_EQ(tray().temporaryFlatShapesList.size(), 1u);
  // With three pieces the first two copies go to the slots, so the one still waiting is that of
  // the third, kind 3.
  Object* waiting = &tray().temporaryFlatShapesList[0]->object();
  EXPECT_EQ(waiting->parent(), nullptr) << "a copy is a root object";
  EXPECT_FALSE(waiting->activeSelf());
  EXPECT_EQ(waiting->position(), Vec3(-60, 0, 0));
  EXPECT_EQ(waiting->layerName(), "Shape_Flat_Guide");
  EXPECT_EQ(waiting->GetComponent<TrayTestPiece>()->kind, 3);
  EXPECT_EQ(SlotPiece(0), 0);
  EXPECT_EQ(SlotPiece(1), 1);
  EXPECT_EQ(tray().myPosDic[0].positionIndex, PositionIndex::LM_1);
  EXPECT_EQ(tray().myPosDic[1].positionIndex, PositionIndex::LM_2);
  EXPECT_EQ(tray().myPosDic[1].inPosFlatShape->positionIndex, PositionIndex::LM_2);
  Settle();
  EXPECT_EQ(tray().myPosDic[0].inPosFlatShape->object().position(), Vec3(-7, 2, 0));
}

// Which slot the child empties, in turn, and which piece each slot holds
// afterwards: a freed slot takes the next waiting copy, LM_1 before LM_2.
struct RefillCase {
  const char* name;
  int pieces;
  std::vector<size_t> drops;  // slots emptied by right drops, in turn
  int slot0, slot1;           // pieces resting afterwards (-1: empty)
  bool finished;
};

class TrayRefill : public TrayTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(TrayRefill, FreedSlotsTakeTheNextWaitingCopy) {
  const RefillCase& c = GetParam();
  std::vector<int> kinds;
  // Every piece gets its own kind, equal to its index, so no copy fits a second piece and slot
  // contents can be compared with plain numbers.
  for (int i = 0; i < c.pieces; ++i) kinds.push_back(i);
  Load(kinds);
  for (size_t slot : c.drops) {
    // A refilled slot holds a copy that is still sliding in, so it must come to rest before it is
    // dragged.
    Settle();
    RightDrop(slot);
  }
  EXPECT_EQ(SlotPiece(0), c.slot0);
  EXPECT_EQ(SlotPiece(1), c.slot1);
  EXPECT_EQ(game().completed, c.finished ? 1 : 0);
  EXPECT_EQ(log.Contains("Shape Completed."), c.finished);
}

// With five pieces and three drops from slot 0, that slot holds 0, then 2, 3 and 4, while slot 1
// keeps 1. In the last case the drops alternate, and slot 1 stays empty after its second one
// because the final copy has already gone to slot 0.
INSTANTIATE_TEST_SUITE_P(
    Drops, TrayRefill,
    ::testing::Values(RefillCase{"one piece leaves LM_2 empty", 1, {}, 0, -1, false},
                      RefillCase{"one piece finished by one drop", 1, {0}, -1, -1, true},
                      RefillCase{"two pieces, first dropped", 2, {0}, -1, 1, false},
                      RefillCase{"two pieces finished either way round", 2, {1, 0}, -1, -1, true},
                      RefillCase{"three pieces, LM_2 freed first takes the third", 3, {1}, 0, 2, false},
                      RefillCase{"five pieces, LM_1 refilled in list order", 5, {0, 0, 0}, 4, 1, false},
                      RefillCase{"five pieces finished", 5, {0, 1, 0, 1, 0}, -1, -1, true}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

// Both looks are 0, so sharing kind 4 does not help: the copy returns to its slot. A wrong drop
// counts as a release just as a right one does.
TEST_F(TrayTest, OnlyTheSameKindAndSegmentIsARightDrop) {
  Load({4, 4}, {1, 2});
  Settle();
  Run("drag " + Slot(0) + " " + Piece(1) + " 0.1");  // same kind, other segment
  EXPECT_FALSE(game().pieces[1]->correctShapeLocated);
  EXPECT_EQ(SlotPiece(0), 0);
  EXPECT_EQ(game().released, 1);
  Settle();
  RightDrop(0);
  EXPECT_TRUE(game().pieces[0]->correctShapeLocated);
  EXPECT_EQ(game().released, 2);
}

// Two pieces that look alike (two wheels): either copy lands on either
// piece still to be placed, never on one placed already, and the figure is
// finished once both are placed.
TEST_F(TrayTest, LookAlikesTakeEachOthersCopiesAndEachIsPlacedOnce) {
  Load({4, 4, 5}, {1, 2, 0}, -20, {7, 7, 7});
  Settle();
  // This frees slot 0, which takes the copy of piece 2. Slot 1 still holds the copy of piece 1,
  // whose one remaining match is piece 0.
  Run("drag " + Slot(0) + " " + Piece(1) + " 0.1");  // piece 0's copy on piece 1
  EXPECT_TRUE(game().pieces[1]->correctShapeLocated);
  EXPECT_FALSE(game().pieces[0]->correctShapeLocated);
  Settle();
  // Piece 1's copy on piece 1 itself, placed already (its area still on,
  // as a piece still playing its placing): home again.
  game().pieces[1]->object().GetComponent<Collider2D>()->SetEnabled(true);
  Run("drag " + Slot(1) + " " + Piece(1) + " 0.1");
  // False means that a copy is on its way home; the field goes back to null once it has arrived.
  EXPECT_EQ(tray().selectedObjectIsInStartPosition, false);
  Settle();
  // Nor on a piece of another kind in the same look.
  Run("drag " + Slot(1) + " " + Piece(2) + " 0.1");
  EXPECT_FALSE(game().pieces[2]->correctShapeLocated);
  Settle();
  Run("drag " + Slot(1) + " " + Piece(0) + " 0.1");
  EXPECT_TRUE(game().pieces[0]->correctShapeLocated);
  EXPECT_EQ(game().completed, 0);
  Settle();
  RightDrop(0);
  EXPECT_TRUE(game().pieces[2]->correctShapeLocated);
  EXPECT_EQ(game().completed, 1);
}

TEST_F(TrayTest, ACopyTravellingHomeCannotBePickedUpAndIsSettledWhenItArrives) {
  Load({1, 2});
  Settle();
  Run("drag " + Slot(0) + " 960 100 0.1");  // onto nothing
  Run("expect field @TrayTestGame.selectedObjectIsInStartPosition false");
  TrayTestPiece* copy = tray().myPosDic[0].inPosFlatShape.Get();
  // A quarter of the 0.4 s journey. The press is aimed at the copy where it is now, so it misses
  // because the area is off and not because of a poor aim.
  world().Advance(0.1);  // on its way home
  Run("press " + Slot(0));
  EXPECT_FALSE(tray().drag.held);
  Run("release " + Slot(0));
  EXPECT_EQ(copy->dragged, 1);
  world().Advance(0.4);
  Run("expect field @TrayTestGame.selectedObjectIsInStartPosition null");
  EXPECT_EQ(copy->object().position(), Vec3(-7, 2, 0));
  RightDrop(0);  // home again, it can be played
  EXPECT_TRUE(game().pieces[0]->correctShapeLocated);
}

// Winning between press and release must not strand the copy in hand: the rule holds back new
// presses, not the end of a drag. The second copy is never picked up, so its count stays 0.
TEST_F(TrayTest, PressesAreIgnoredOnceWonButAHeldCopyIsStillDropped) {
  Load({1, 2});
  Settle();
  Run("press " + Slot(0));
  game().won = true;
  Run("move " + Piece(0));
  Run("release " + Piece(0));
  EXPECT_TRUE(game().pieces[0]->correctShapeLocated);
  Run("drag " + Slot(1) + " " + Piece(1) + " 0.1");
  EXPECT_FALSE(game().pieces[1]->correctShapeLocated);
  EXPECT_EQ(tray().myPosDic[1].inPosFlatShape->dragged, 0);
}

struct EntrySideCase {
  const char* name;
  float offset;
};

class TrayEntrySide : public TrayTest, public ::testing::WithParamInterface<EntrySideCase> {};

// Checked before time passes, the copy stands at its slot plus the offset: x is -27 for -20 and 13
// for 20. It then slides to -7 from either side.
TEST_P(TrayEntrySide, ACopyStartsBesideItsSlotAndSlidesIn) {
  Load({1}, {}, GetParam().offset);
  Object& copy = tray().myPosDic[0].inPosFlatShape->object();
  EXPECT_EQ(copy.position(), Vec3(-7 + GetParam().offset, 2, 0));
  world().Advance(0.5);
  EXPECT_EQ(copy.position(), Vec3(-7, 2, 0));
}

INSTANTIATE_TEST_SUITE_P(Sides, TrayEntrySide,
                         ::testing::Values(EntrySideCase{"FromTheLeft", -20}, EntrySideCase{"FromTheRight", 20}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(TrayTest, ClearingLeavesNoCopyAnywhere) {
  Load({1, 2, 3});
  Settle();
  // One copy is held when the tray is cleared, so the drag has to be forgotten too. The later
  // release then finds nothing in hand and is not counted.
  Run("press " + Slot(1));
  tray().ClearPreviousShapeData();
  world().Step();
  EXPECT_EQ(world().FindComponents<TrayTestPiece>().size(), 3u);  // the map's own pieces only
  EXPECT_TRUE(tray().temporaryFlatShapesList.empty());
  EXPECT_TRUE(tray().myPosDic[0].isPositionEmpty);
  EXPECT_TRUE(tray().myPosDic[1].isPositionEmpty);
  Run("release 960 540");
  EXPECT_EQ(game().released, 0);
  game().Play();  // a new figure starts with a clean tray
  EXPECT_EQ(SlotPiece(0), 0);
  EXPECT_EQ(SlotPiece(1), 1);
}

}  // namespace
}  // namespace kudak

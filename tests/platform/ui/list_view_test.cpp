/*
 * Drives an endless, snapping list of cells with simulated pointer input and checks which cells it
 * shows, where it comes to rest and when its callbacks run. The fixture builds a screen, a canvas,
 * a view and a template cell; a test then calls Init, which hands the list the function that fills
 * its cells. Input is only queued on the world, so it takes a world step after each pointer event
 * for the list to see it. The callbacks add to counters and lists in the fixture, and the tests
 * compare those with the list's own state.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/core/input.h"
#include "platform/ui/list_view.h"
#include "platform/core/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/button.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

class ListViewTest : public ::testing::Test {
 protected:
  // The view is exactly three cell pitches wide (3 x 560 = 1680). Cells are 500 wide, which leaves
  // a gap of 60 between neighbours; positions in the tests below rely on these numbers.
  ListViewTest() {
    world.System<Screen>().SetSize(1920, 1080);
    Object& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& view = world.CreateObject("View", &canvas);
    view.AddComponent<RectTransform>().size = {1680, 500};
    list = &view.AddComponent<ListView>();
    list->itemSpacing = 560;
    list->viewportWidth = 1680;
    Object& cell = world.CreateObject("Cell", &view);
    cell.AddComponent<RectTransform>().size = {500, 500};
    cell.AddComponent<Image>();
    cell.AddComponent<Button>();
    list->cellTemplate = cell;
    events += list->onSnapFinished.Add([this] { ++snaps; });
    events += list->onBeginDrag.Add([this] { ++drags; });
  }
  Subscriptions events;
  void Init() {
    list->InitListView(-1, [this](ListView& lv, int index) -> Object* {
      Object* c = lv.NewListViewItem();
      if (!c) return nullptr;
      // The second remainder keeps negative indices in 0 to 4: for -3, -3 % 5 is -3, plus 5 is 2,
      // so the cell is Cell2.
      int n = 5, wrapped = ((index % n) + n) % n;
      asked.push_back(index);
      c->name = "Cell" + std::to_string(wrapped);
      // A recycled cell still carries the handler from its last use; without this, one tap would
      // record the old number as well as the new.
      c->GetComponent<Button>()->onClick.RemoveAll();
      c->GetComponent<Button>()->onClick.Add([this, wrapped] { taps.push_back(wrapped); });
      return c;
    });
  }
  // Screen point of canvas x (the view is centred on the screen).
  Vec2 At(float canvasX) { return {960 + canvasX, 540}; }
  // Moves in equal steps, one world step each: Drag(0, -600, 20) moves 30 pixels a frame. The
  // press and the release get a frame of their own.
  void Drag(float fromX, float toX, int frames = 10) {
    auto& in = world.System<Input>();
    in.PointerDown(0, At(fromX));
    world.Step();
    for (int i = 1; i <= frames; ++i) {
      in.PointerMove(0, At(fromX + (toX - fromX) * static_cast<float>(i) / frames));
      world.Step();
    }
    in.PointerUp(0, At(toX));
    world.Step();
  }
  World world;
  ListView* list = nullptr;
  int snaps = 0, drags = 0;
  std::vector<int> asked, taps;
};

TEST_F(ListViewTest, MakesCellsForTheViewBothWaysOfZero) {
  Init();
  std::vector<int> shown;
  for (auto& i : list->ItemList()) shown.push_back(i.index);
  // The view ends at 840 either side of the centre and cell 2 starts at 870 (1120 - 250), so the
  // list holds two cells beyond each edge.
  EXPECT_EQ(shown, (std::vector<int>{-3, -2, -1, 0, 1, 2, 3}));
  world.Step();
  EXPECT_EQ(list->NearestItem()->index, 0);
}

TEST_F(ListViewTest, DragStartsOnceSnapsToTheNearestCellAndDoesNotTap) {
  Init();
  world.Advance(0.5);
  // Counted from here, since settling after Init may already have reported a snap.
  int snapsBefore = snaps;
  Drag(0, -600, 20);  // about one cell to the left
  EXPECT_EQ(drags, 1);
  EXPECT_TRUE(taps.empty());
  // The limit of 120 steps makes a list that never settles fail the checks below instead of
  // hanging the test.
  for (int i = 0; i < 120 && list->isSnapping(); ++i) world.Step();
  EXPECT_EQ(snaps, snapsBefore + 1);
  // 600 pixels is 1.07 pitches, so the nearest resting place is one whole pitch away, at cell 1.
  EXPECT_FLOAT_EQ(std::fmod(list->scroll(), 560.0f), 0);
  EXPECT_EQ(list->NearestItem()->index, 1);
  list->UpdateAllShownItemSnapData();
  EXPECT_FLOAT_EQ(list->NearestItem()->distanceWithViewPortSnapCenter, 0);
}

TEST_F(ListViewTest, ATapOnASideCellClicksThatCell) {
  Init();
  world.Advance(0.5);
  auto& in = world.System<Input>();
  // One pitch right of the centre is the middle of cell 1.
  in.PointerDown(0, At(560));
  world.Step();
  in.PointerUp(0, At(560));
  world.Step();
  EXPECT_EQ(taps, (std::vector<int>{1}));
}

TEST_F(ListViewTest, MovingToAnIndexCentresTheNextOneAtOnce) {
  Init();
  int before = snaps;
  list->MovePanelToItemIndex(7, 0);
  // No world step runs in between, so the snap must be reported inside the call itself.
  EXPECT_EQ(snaps, before + 1);
  EXPECT_FALSE(list->isSnapping());
  EXPECT_EQ(list->NearestItem()->index, 8);
  list->MovePanelToItemIndex(-4, 0);
  EXPECT_EQ(list->NearestItem()->index, -3);
  EXPECT_EQ(world.FindPath("/Canvas/View")->children().size() >= 7, true);
}

TEST_F(ListViewTest, CellsAreRecycledNotMultiplied) {
  Init();
  size_t objects = world.ObjectCount();
  // Each move shifts the window by three cells, so without reuse the ten moves would add far more
  // than the three objects allowed below.
  for (int k = 0; k < 10; ++k) list->MovePanelToItemIndex(k * 3, 0);
  world.Step();
  EXPECT_LE(world.ObjectCount(), objects + 3);
}

TEST_F(ListViewTest, ResetEmptiesTheList) {
  Init();
  list->ResetListView();
  world.Step();
  EXPECT_TRUE(list->ItemList().empty());
  EXPECT_FLOAT_EQ(list->scroll(), 0);
  EXPECT_EQ(world.FindPath("/Canvas/View")->children().size(), 1u);  // the template
}

}  // namespace
// A panel's dim over the list keeps drags from it, as it keeps taps from
// the cells; a backdrop drawn below the list (the menu's own) does not.
struct CoverCase {
  const char* name;
  bool coverAbove;  // a full-screen image after the list, else before it
  bool scrolls;
};

class ListViewCover : public ListViewTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(ListViewCover, ADragScrollsOnlyWhenNothingLiesAboveTheList) {
  Object& canvas = *world.FindPath("/Canvas");
  Object& dim = world.CreateObject("Dim", &canvas);
  dim.AddComponent<RectTransform>().size = {1920, 1080};
  dim.AddComponent<Image>();
  // Created after the view, the image lies above it. Making the view its child puts the same image
  // behind the list instead.
  if (!GetParam().coverAbove) world.FindPath("/Canvas/View")->SetParent(&dim, false);
  Init();
  world.Advance(0.5);
  // The cells at 0 and 560 end at 250 and start at 310, so 280 touches neither.
  Drag(280, -200, 10);  // from the gap between two cells
  EXPECT_EQ(drags, GetParam().scrolls ? 1 : 0);
  EXPECT_EQ(list->scroll() != 0, GetParam().scrolls);
}

INSTANTIATE_TEST_SUITE_P(Covers, ListViewCover,
                         ::testing::Values(CoverCase{"ADimAbove", true, false}, CoverCase{"ABackdropBelow", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ListViewTest, HiddenMidDragItSettlesOnACellWhenShownAgain) {
  Init();
  world.Advance(0.5);
  auto& in = world.System<Input>();
  in.PointerDown(0, At(0));
  world.Step();
  for (int i = 1; i <= 5; ++i) {
    in.PointerMove(0, At(-50.0f * static_cast<float>(i)));
    world.Step();
  }
  // Without a drag under way, hiding the list would prove nothing.
  ASSERT_TRUE(list->isDragging());
  list->object().SetActive(false);
  world.Step();
  // The finger lifts while the list is inactive, so the drag must end without the list taking part
  // in the release.
  in.PointerUp(0, At(-250));
  world.Step();
  list->object().SetActive(true);
  for (int i = 0; i < 120 && list->isSnapping(); ++i) world.Step();
  // Tells a list that settled from a loop that merely ran out of steps.
  EXPECT_FALSE(list->isSnapping());
  EXPECT_FLOAT_EQ(std::fmod(list->scroll(), 560.0f), 0);
}

}  // namespace kudak

/*
 * Builds a fruit stall scene out of generated JSON, boots it and plays customer visits through
 * scripted presses, drags and key strokes. A Fixture describes what varies, Scene turns it into
 * text, and Load writes the sounds and the rig before booting, so Load has to come before a test
 * touches the game. Tests then step the simulated world to a known state, usually the end of the
 * order, and check fields, sounds, animations and saved coins. Slot layout is checked through
 * static functions and needs no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "games/fruit_buyers/dokkan_gameplay.h"
#include "platform/core/object.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/render/sprite_renderer.h"
#include "support/game_test.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

// A customer of the fixture: its name and the goods it may ask for.
struct Customer {
  // Doubles as the object's scene path, "/Ali" for "Ali", and is the name the log lines are
  // expected to quote.
  std::string name;
  // Goods are numbered 0 to 38. An empty list gives a customer with no order at all.
  std::vector<int> asks;
  // When false, only "purchaseDialog" is left out of each ask; the greeting, thanks, refusal and
  // goodbye lines stay in the scene.
  bool voiced = true;  // its order lines exist
};

// What a test may vary about the stall; the defaults give a playable game of two customers. Tests
// fill it with designated initializers, which C++ accepts only in declaration order, so moving a
// member can break their calls.
struct Fixture {
  std::vector<Customer> customers = {{"Ali", {3}}, {"Sara", {7}}};
  // The row needs six. SlotOf also walks six baskets, so a test with another number cannot use it.
  int slots = 6;
  std::vector<int> unpictured;  // goods the basket template has no picture for
  std::string lookAlikes = "[]";  // the controller's groups, as scene JSON
  double orderSeconds = 0.5;      // the order line; every animation lasts 1 s
};

// Joins the fixture's parts into one scene. Entries gathered in "objects" each end with a comma
// because the camera always follows them, while the path lists put the comma before every entry
// but the first. Mixing the two styles would make the JSON invalid.
std::string Scene(const Fixture& f) {
  std::string objects, list, mives, loose, slots;
  for (size_t k = 0; k < f.customers.size(); ++k) {
    const Customer& c = f.customers[k];
    std::string abillities;
    for (size_t i = 0; i < c.asks.size(); ++i)
      abillities += std::string(i ? ", " : "") + R"({"miveType": )" + std::to_string(c.asks[i]) +
                    (c.voiced ? R"(, "purchaseDialog": "voices/order.wav"})" : "}");
    objects += R"({"name": ")" + c.name + R"(", "layer": "Kharidar", "components": [
        {"type": "SkeletalAnimation", "skeletonData": "rigs/customer.rig"},
        {"type": "BoxCollider2D", "size": [3, 6]}, {"type": "Kharidar", "abillities": [)" + abillities + R"(],
         "hiAudio": "voices/hi.wav", "thanksAudio": "voices/thanks.wav", "badChoiseAudio": "voices/bad.wav",
         "goodbuyAudio": "voices/bye.wav"}]},)";
    list += std::string(k ? ", " : "") + "\"/" + c.name + "\"";
  }
  // One pass per good, 0 to 38. A good without a picture is missing from "mives" but keeps its
  // loose copy, so only the basket side of it is absent.
  for (int i = 0; i < 39; ++i) {
    const std::string n = std::to_string(i);
    if (std::ranges::find(f.unpictured, i) == f.unpictured.end()) {
      // The comma depends on what has been written so far, not on i: with good 0 unpictured, the
      // list starts at Good1 and must not open with a comma.
      mives += std::string(mives.empty() ? "" : ", ") + "\"/Templates/Sabad/Good" + n + "\"";
    }
    loose += std::string(i ? ", " : "") + "\"/Templates/Loose" + n + "\"";
  }
  std::string goods, looseObjects;
  for (int i = 0; i < 39; ++i) {
    const std::string n = std::to_string(i);
    if (std::ranges::find(f.unpictured, i) == f.unpictured.end())
      goods += R"(, {"name": "Good)" + n + R"(", "active": false, "components": [{"type": "SpriteRenderer"},
          {"type": "FruitType", "fruitType": )" + n + "}]}";
    // The comma can lead even for Loose0, because these objects follow the "Sabad" template in the
    // same list of children.
    looseObjects += R"(, {"name": "Loose)" + n + R"(", "components": [{"type": "SkeletalAnimation"},
        {"type": "DraggedFruit", "fields": {"type": )" + n + "}}]}";
  }
  for (int i = 0; i < f.slots; ++i)
    slots += std::string(i ? ", " : "") + "\"/Slot" + std::to_string(i) + "\"";
  // Slots stand 3 apart from x = -7.5 to 7.5, so six of them are centred on 0: -7.5, -4.5, -1.5,
  // 1.5, 4.5, 7.5. Their y of -3 is the resting height the row tests compare with.
  for (int i = 0; i < f.slots; ++i)
    objects += R"({"name": "Slot)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-7.5 + 3 * i) +
               ", -3]},";
  test::ServicesScene services;
  services.sfxMusics = {"sounds/click.wav", "sounds/click.wav", "sounds/click.wav", "sounds/click.wav"};
  return R"({"objects": [)" + services.Objects() + objects + R"(
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Relay", "components": [{"type": "MyTouchManager"}]},
    {"name": "Coins", "components": [{"type": "Text"}, {"type": "coinController", "mycoin": "/Coins"}]},
    {"name": "Start", "position": [-12, 1]}, {"name": "Front", "position": [0, 1]}, {"name": "End", "position": [12, 1]},
    {"name": "Templates", "active": false, "children": [
      {"name": "Sabad", "layer": "SabadeMive", "components": [{"type": "BoxCollider2D", "size": [2.5, 2.5]},
        {"type": "SabadeMive", "sabadha": ["/Templates/Sabad/B0", "/Templates/Sabad/B1"], "mives": [)" + mives + R"(]}],
       "children": [{"name": "B0", "active": false, "components": [{"type": "SpriteRenderer"}]},
                    {"name": "B1", "active": false, "components": [{"type": "SpriteRenderer"}]})" + goods + R"(]})" +
         looseObjects + R"(]},
    {"name": "Win", "components": [{"type": "SkeletalAnimation"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Pause"}]},
    {"name": "Game", "components": [{"type": "Dokkan_GamePlay", "draggedFruitShiftAmount": [0, 0.5],
        "startPosition": "/Start", "frontPosition": "/Front", "endPosition": "/End", "inOutWalkDuration": 1,
        "kharidarha": [)" + list + R"(], "draggedFruits": [)" + loose + R"(], "winAnimPanel": "/Win",
        "winSound": "sounds/win.wav", "entekhabeBad": "sounds/bad_drop.wav", "sabadeMiveTemplate": "/Templates/Sabad",
        "sabadhaPosition": [)" + slots + R"(], "pausePanel": "/Canvas/Pause",
        "chidehShodaneSabadhs": "sounds/up.wav", "penhanShodaneSabadhs": "sounds/down.wav",
        "lookAlikes": )" + f.lookAlikes + R"(}]}]})";
}

class FruitBuyersTest : public test::GameTest {
 protected:
  // Writes every asset the scene names, then registers both scenes and boots the stall last. Only
  // the order line's length varies; the other sounds last 0.5 s.
  void Load(const Fixture& f = {}) {
    for (const char* c : {"sounds/click.wav", "sounds/win.wav", "sounds/bad_drop.wav", "sounds/up.wav",
                          "sounds/down.wav", "voices/hi.wav", "voices/thanks.wav", "voices/bad.wav", "voices/bye.wav"})
      ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, 0.5));
    ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/order.wav", f.orderSeconds));
    // A body and the carried basket (render part 1); every animation 1 s.
    Files::MakeDirectories(assetDir() + "/rigs");
    // The animation names are the ones the tests wait for through Playing, and BasketOrder reads
    // the basket part with a checked at(), so both parts have to stay.
    ASSERT_TRUE(Files::WriteAtomic(assetDir() + "/rigs/customer.rig", std::string_view(R"({"default": "Idle",
        "animations": {"Idle": {}, "Walk": {}, "hi": {}, "Talk": {}, "Correct_Selection": {},
                       "Incorrect_Selection": {}, "by": {}},
        "parts": [{"name": "body", "size": [3, 4]}, {"name": "basket", "offset": [1.3, -1.6], "size": [2, 1.5]}]})")));
    AddScene("3_Fruites_Buyers", Scene(f));
    // A bare scene for the game to leave to, enough for "until scene Main_Menu" to succeed.
    AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
    Boot("3_Fruites_Buyers");
  }
  // Dereferences the search result directly, so it may be called only while the stall's scene is
  // loaded, not after the game has left for the menu.
  Dokkan_GamePlay& game() { return *world().FindComponent<Dokkan_GamePlay>(); }
  // Reads the stored preference instead of the on-screen text, so it still works once the menu has
  // replaced the stall.
  int Coins() { return world().System<Prefs>().GetInt("coins"); }
  // Counts goods taken from baskets. The loose templates share the name prefix but are children of
  // "Templates", so looking at root objects alone leaves them out.
  int Copies() {
    int n = 0;
    for (Object* o : world().Roots())
      if (o->name.starts_with("Loose")) ++n;
    return n;
  }
  // The slot whose basket holds what the customer at the counter wants,
  // or one that does not.
  int SlotOf(bool wanted) {
    const Enums::Mive want = game().currentKharidar->currentAbillity.miveType;
    // Comparing the match with "wanted" lets one loop answer both questions. With the wanted good
    // in slot 0, SlotOf(true) gives 0 and SlotOf(false) gives 1, the first basket that does not
    // match. The result is -1 when no basket fits; a customer and six baskets must be present.
    for (int i = 0; i < 6; ++i)
      if ((game().currentSabads[static_cast<size_t>(i)]->currentFruitType == want) == wanted) return i;
    return -1;
  }
  // Drags from a basket to the customer at the counter unless another target is named. The script
  // looks the basket up by its index in the current row, so a slot number is stale once the row
  // has been replaced.
  void Offer(int slot, const std::string& to = "@Dokkan_GamePlay.currentKharidar") {
    Run("drag @Dokkan_GamePlay.currentSabads[" + std::to_string(slot) + "] " + to + " 0.2");
  }
  // Dragging is allowed only after the order has been said, so this flag marks the point where a
  // good can be offered. A right good clears it again, which lets the same call wait for the next
  // customer.
  void UntilOrdered() { Run("until field @Dokkan_GamePlay.canDrag true 20"); }
  SkeletalAnimation& Body() { return *game().currentKharidar->skelAnim; }
  // Gives an empty name while nobody is being served, so a StepUntil condition can poll it from
  // the very first step.
  std::string Playing() { return game().currentKharidar ? Body().CurrentAnimationName(0) : ""; }
  int BasketOrder() { return Body().Parts().at(Kharidar::kBasketPart).sortingOrder; }
};

// One slot index with its expected basket draw order and horizontal scale factor, where -1 mirrors
// the basket.
struct SlotCase {
  int index, order, mirror;
};

class SlotLayout : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotLayout, DrawsLowestInTheMiddleAndMirrorsTheRightHalf) {
  EXPECT_EQ(Dokkan_GamePlay::GetSabadSortingOrder(GetParam().index), GetParam().order);
  EXPECT_EQ(Dokkan_GamePlay::GetScaleCoefficient(GetParam().index), GetParam().mirror);
}

// The order falls 8, 7, 6 towards the middle and climbs 6, 7, 8 after it, with the mirror starting
// at slot 3. Indexes -1 and 6 lie outside the row and must give 8 and 1, the same as slot 0.
INSTANTIATE_TEST_SUITE_P(Slots, SlotLayout,
                         ::testing::Values(SlotCase{0, 8, 1}, SlotCase{1, 7, 1}, SlotCase{2, 6, 1}, SlotCase{3, 6, -1},
                                           SlotCase{4, 7, -1}, SlotCase{5, 8, -1}, SlotCase{-1, 8, 1},
                                           SlotCase{6, 8, 1}),
                         [](const auto& c) {
                           // GoogleTest names cannot contain a minus sign, so index -1 gets a word
                           // instead.
                           return c.param.index < 0 ? std::string("Below") : "Slot" + std::to_string(c.param.index);
                         });

TEST_F(FruitBuyersTest, EveryRowHoldsTheWantedGoodOnceAndFiveOtherDistinctGoods) {
  Load();
  world().Advance(0.1);
  // The lowest good, one inside the range and the highest. Rows are random, so each is drawn 200
  // times.
  for (int correct : {0, 17, 38})
    for (int draw = 0; draw < 200; ++draw) {
      const auto goods = game().ChooseSabadGoods(static_cast<Enums::Mive>(correct));
      ASSERT_EQ(goods.size(), 6u);
      EXPECT_EQ(std::ranges::count(goods, static_cast<Enums::Mive>(correct)), 1);
      // Six distinct goods, one of them the wanted one, leave exactly five others with no repeat
      // among them.
      EXPECT_EQ(std::set<Enums::Mive>(goods.begin(), goods.end()).size(), 6u);
    }
}

// Goods 2, 4 and 18 look alike, and so do 3 and 15, and 15 and 6: a row
// never shows a good that shares a group with the one asked for, while
// goods of other groups, and look-alikes of each other, may meet in it.
struct LookAlikeCase {
  int asked;
  std::vector<int> never;
};

class LookAlikeRows : public FruitBuyersTest, public ::testing::WithParamInterface<LookAlikeCase> {};

TEST_P(LookAlikeRows, NeverShowAGoodThatLooksLikeTheOneAskedFor) {
  Load({.lookAlikes = "[[2, 4, 18], [3, 15], [15, 6]]"});
  world().Advance(0.1);
  const auto asked = static_cast<Enums::Mive>(GetParam().asked);
  // Gathers every good that came up, to show that the exclusion is no wider than the groups.
  // Asking for 2 bars 4 and 18, so 39 - 2 = 37 goods must appear; 300 rows offer 1500 places for
  // the others, ample for each to turn up.
  std::set<Enums::Mive> seen;
  for (int draw = 0; draw < 300; ++draw) {
    const auto goods = game().ChooseSabadGoods(asked);
    ASSERT_EQ(goods.size(), 6u);
    EXPECT_EQ(std::ranges::count(goods, asked), 1);
    EXPECT_EQ(std::set<Enums::Mive>(goods.begin(), goods.end()).size(), 6u);
    for (int n : GetParam().never) EXPECT_EQ(std::ranges::count(goods, static_cast<Enums::Mive>(n)), 0) << n;
    seen.insert(goods.begin(), goods.end());
  }
  // Every other good still comes up in some row.
  EXPECT_EQ(seen.size(), 39 - GetParam().never.size());
}

// Good 15 sits in two groups and so bars members of both. Good 7 is in none, bars nothing, and all
// 39 goods must appear.
INSTANTIATE_TEST_SUITE_P(Groups, LookAlikeRows,
                         ::testing::Values(LookAlikeCase{2, {4, 18}}, LookAlikeCase{18, {2, 4}},
                                           LookAlikeCase{3, {15}},  // 6 looks like 15, not like 3
                                           LookAlikeCase{15, {3, 6}}, LookAlikeCase{7, {}}),
                         [](const auto& c) { return "Good" + std::to_string(c.param.asked); });

TEST_F(FruitBuyersTest, GroupsThatLeaveTooFewOtherGoodsFillTheRowWithLookAlikes) {
  std::string all;
  for (int i = 0; i < 36; ++i) all += std::string(i ? ", " : "") + std::to_string(i);
  Load({.lookAlikes = "[[" + all + "]]"});  // 0 looks like 1 .. 35: three others are left
  world().Advance(0.1);
  // The row needs five goods besides 0, and only 36, 37 and 38 are unlike it. All three must
  // therefore be used, and the last two places go to look-alikes: 1 + 3 + 2 = 6.
  const auto goods = game().ChooseSabadGoods(Enums::Mive::Anar);
  ASSERT_EQ(goods.size(), 6u);
  EXPECT_EQ(std::set<Enums::Mive>(goods.begin(), goods.end()).size(), 6u);
  for (int unlike : {36, 37, 38}) EXPECT_EQ(std::ranges::count(goods, static_cast<Enums::Mive>(unlike)), 1) << unlike;
  EXPECT_TRUE(log.Contains("the look-alikes of good 0 leave too few other goods"));
}

TEST_F(FruitBuyersTest, TheRowRisesMirroredWithEachGoodOneOrderAboveItsBasket) {
  Load();
  UntilOrdered();
  ASSERT_EQ(game().currentSabads.size(), 6u);
  EXPECT_EQ(SlotOf(true) >= 0, true);
  // Slot 0 should have scale 1 and its good at order 9 over a basket at 8; slot 3 should have
  // scale -1 and its good at 7 over 6. The basket must also have finished rising to y = -3.
  for (int i = 0; i < 6; ++i) {
    SabadeMive& s = *game().currentSabads[static_cast<size_t>(i)];
    EXPECT_FLOAT_EQ(s.object().localScale().x, static_cast<float>(Dokkan_GamePlay::GetScaleCoefficient(i)));
    EXPECT_NEAR(s.object().position().y, -3, 1e-3);
    FruitType* good = s.FindPicture(s.currentFruitType);
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->object().activeSelf());
    EXPECT_EQ(good->object().GetComponent<SpriteRenderer>()->sortingOrder, Dokkan_GamePlay::GetSabadSortingOrder(i) + 1);
  }
}

TEST_F(FruitBuyersTest, PressesBeforeTheOrderIsSaidTakeNothing) {
  Load();
  // Waits for the full row so that there is a basket to press, then asserts that the order is
  // still going on. Without that assertion the press could land too late and prove nothing.
  ASSERT_TRUE(StepUntil([&] { return game().currentSabads.size() == 6; }, 10));
  world().Advance(0.5);
  ASSERT_FALSE(game().canDrag);
  Run("press @Dokkan_GamePlay.currentSabads[0]");
  EXPECT_EQ(Copies(), 0);
  Run("release @Dokkan_GamePlay.currentSabads[0]");
}

// The customer is ready once its order has been said, however long the
// line is next to its 1 s "Talk": a press before then takes nothing.
struct OrderCase {
  // Ready is the longer of the line and the 1 s animation: a 0.5 s line gives 1, a 3 s line gives
  // 3.
  double line, ready;  // seconds: the order line, and from "Talk" to ready
};

class OrderLines : public FruitBuyersTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderLines, TheCustomerIsReadyOnlyOnceTheOrderHasBeenSaid) {
  Fixture f;
  f.orderSeconds = GetParam().line;
  Load(f);
  ASSERT_TRUE(StepUntil([&] { return Playing() == "Talk"; }, 10));
  const double talking = world().time();
  // Stops 0.1 s short of the expected moment, so the press tests the latest part of the wait. The
  // time measured afterwards may differ by 0.05 s at most.
  ASSERT_TRUE(StepUntil([&] { return world().time() >= talking + GetParam().ready - 0.1; }));
  EXPECT_FALSE(game().canDrag);
  Run("press @Dokkan_GamePlay.currentSabads[0]");
  EXPECT_EQ(Copies(), 0);
  Run("release @Dokkan_GamePlay.currentSabads[0]");
  ASSERT_TRUE(StepUntil([&] { return game().canDrag; }, 5));
  EXPECT_NEAR(world().time() - talking, GetParam().ready, 0.05);
  EXPECT_EQ(Playing(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Lines, OrderLines,
                         ::testing::Values(OrderCase{0.5, 1}, OrderCase{3, 3}, OrderCase{3.6, 3.6}),
                         [](const auto& c) { return "Line" + std::to_string(static_cast<int>(c.param.line * 10)); });

// The carried basket is drawn behind the stall while the customer walks,
// greets and orders, and over it (so goods land inside) from the moment the
// customer waits at the counter until it walks off.
TEST_F(FruitBuyersTest, TheBasketIsInHandWhileWalkingAndOnTheTableAtTheCounter) {
  Load();
  ASSERT_TRUE(StepUntil([&] { return Playing() == "Walk"; }, 5));
  EXPECT_EQ(BasketOrder(), Kharidar::kBasketInHand);
  // The steps are awaited in the order the visit plays them; asking for an earlier one after a
  // later one would run into the time limit.
  for (const char* step : {"hi", "Talk"}) {
    ASSERT_TRUE(StepUntil([&] { return Playing() == step; }, 5)) << step;
    EXPECT_EQ(BasketOrder(), Kharidar::kBasketInHand) << step;
  }
  UntilOrdered();
  EXPECT_EQ(BasketOrder(), Kharidar::kBasketOnTable);
  Offer(SlotOf(false));
  EXPECT_EQ(BasketOrder(), Kharidar::kBasketOnTable);
  Offer(SlotOf(true));
  for (const char* step : {"Correct_Selection", "by"}) {
    ASSERT_TRUE(StepUntil([&] { return Playing() == step; }, 5)) << step;
    EXPECT_EQ(BasketOrder(), Kharidar::kBasketOnTable) << step;
  }
  ASSERT_TRUE(StepUntil([&] { return Playing() == "Walk"; }, 5));
  EXPECT_EQ(BasketOrder(), Kharidar::kBasketInHand);
}

// For the next customer the old row sinks below the stall with its sound
// and is gone before the new row rises with its own; the first customer's
// row rises from an empty stall, with no sinking sound.
TEST_F(FruitBuyersTest, TheOldRowSinksWithItsSoundAndIsGoneBeforeTheNewRowRises) {
  Load();
  UntilOrdered();
  Run("expect no sound down");
  Run("expect sound up");
  // Copies the references, because the game replaces its own list when the next row comes. A
  // reference tests false once its basket is gone, which is how the loop below sees the old row
  // end.
  const std::vector<Ref<SabadeMive>> old = game().currentSabads;
  const Ref<Kharidar> first = game().currentKharidar;
  Offer(SlotOf(true));
  ASSERT_TRUE(StepUntil([&] { return game().currentKharidar != first; }, 10));
  Run("expect sound down");
  Run("expect no sound up");
  // Starts at 0, above the resting height of -3, so the minimum ends up as the deepest point each
  // basket reached, expected at -13.
  std::vector<float> lowest(old.size(), 0);
  bool overlapped = false;
  // Checks at every step, since an overlap could be brief: it counts if any old basket still
  // exists while the current list holds one that is not among the old.
  ASSERT_TRUE(StepUntil([&] {
    bool anyOld = false;
    for (size_t i = 0; i < old.size(); ++i)
      if (old[i]) {
        anyOld = true;
        lowest[i] = std::min(lowest[i], old[i]->object().position().y);
      }
    for (const auto& s : game().currentSabads)
      overlapped = overlapped || (anyOld && std::ranges::find(old, s) == old.end());
    return !anyOld;
  }, 5));
  EXPECT_FALSE(overlapped) << "a new basket rose while an old one was still there";
  for (size_t i = 0; i < old.size(); ++i) EXPECT_NEAR(lowest[i], -3 - 10, 0.05) << "basket " << i;
  UntilOrdered();
  Run("expect sound up");
  ASSERT_EQ(game().currentSabads.size(), 6u);
  for (const auto& s : game().currentSabads) EXPECT_NEAR(s->object().position().y, -3, 1e-3);
}

// A second wrong good while the customer still shakes its head over the
// first starts the reaction again with its line, and the customer goes on
// waiting.
TEST_F(FruitBuyersTest, AWrongGoodDuringTheSadReactionStartsItAgainWithItsLine) {
  Load();
  UntilOrdered();
  Offer(SlotOf(false));
  Run("expect sound bad");
  // Keeps the track entry itself, because a restarted reaction has the same animation name. Only
  // comparing entries shows that a second playback began.
  const TrackEntry firstReaction = Body().GetCurrent(0);
  ASSERT_EQ(firstReaction.name(), "Incorrect_Selection");
  world().Advance(0.3);
  Offer(SlotOf(false));
  Run("expect sound bad");
  const TrackEntry again = Body().GetCurrent(0);
  EXPECT_EQ(again.name(), "Incorrect_Selection");
  EXPECT_FALSE(again == firstReaction);
  EXPECT_LT(again.trackTime(), 0.1);
  // Ended but not complete means the first reaction was cut short, as expected after about 0.3 s
  // of its 1 s.
  EXPECT_TRUE(firstReaction.HasEnded() && !firstReaction.IsComplete());
  EXPECT_TRUE(game().canDrag);
  // Longer than the whole reaction, so the customer is checked after it has settled back to
  // waiting.
  world().Advance(1.5);
  EXPECT_FALSE(game().purchaseCompleted);
  EXPECT_TRUE(game().canDrag);
  EXPECT_EQ(Copies(), 0);
}

// Each game brings every customer once, in an order shuffled afresh: over a
// few games more than one customer comes first.
TEST_F(FruitBuyersTest, EachGameBringsEveryCustomerOnceInAFreshlyShuffledOrder) {
  Fixture f;
  f.customers = {{"Ali", {3}}, {"Sara", {7}}, {"Reza", {5}}, {"Mina", {9}}};
  Load(f);
  std::set<std::vector<std::string>> orders;
  std::set<std::string> firsts;
  // The first visit uses the scene Load booted; the other seven reload it. With four customers and
  // a fair shuffle, the same one coming first eight times has a chance of 4 / 4^8, or 1 in 16384,
  // so the checks on variety hardly ever fail by luck.
  for (int visit = 0; visit < 8; ++visit) {
    if (visit > 0) Run("load 3_Fruites_Buyers");
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(game().currentKharidar); }, 5));
    std::vector<std::string> order;
    for (const auto& k : game().kharidarha) order.push_back(k->object().name);
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), 4u);
    EXPECT_EQ(game().currentKharidar->object().name, order.front()) << "they come in the shuffled order";
    orders.insert(order);
    firsts.insert(order.front());
  }
  EXPECT_GT(orders.size(), 2u);
  EXPECT_GT(firsts.size(), 1u);
}

TEST_F(FruitBuyersTest, ASecondPressWhileACopyIsHeldIsIgnored) {
  Load();
  UntilOrdered();
  Run("press @Dokkan_GamePlay.currentSabads[0]");
  Run("press @Dokkan_GamePlay.currentSabads[1]");
  EXPECT_EQ(Copies(), 1);
  // A single copy could belong to either press, so its good is compared with basket 0 to show that
  // the first one won.
  EXPECT_EQ(game().draggedFruit->type, game().currentSabads[0]->currentFruitType);
}

TEST_F(FruitBuyersTest, AWrongGoodFliesBackAndTheCustomerLooksSad) {
  Load();
  UntilOrdered();
  Offer(SlotOf(false));
  EXPECT_TRUE(game().canDrag);
  Run("expect anim @Dokkan_GamePlay.currentKharidar Incorrect_Selection");
  Run("expect sound bad");
  // A refusal by the customer has its own voice line; the bad drop sound belongs to goods let go
  // away from a customer.
  Run("expect no sound bad_drop");
  world().Advance(0.6);
  EXPECT_EQ(Copies(), 0);
  EXPECT_FALSE(game().purchaseCompleted);
}

TEST_F(FruitBuyersTest, AGoodDroppedBesideEveryCustomerFliesBackWithTheBadDropSound) {
  Load();
  UntilOrdered();
  // Takes a screen point in place of a target object, well away from the customer.
  Run("drag @Dokkan_GamePlay.currentSabads[0] 1800 100 0.2");
  Run("expect sound bad_drop");
  world().Advance(0.6);
  EXPECT_EQ(Copies(), 0);
  EXPECT_TRUE(game().canDrag);
}

TEST_F(FruitBuyersTest, TheRightGoodDuringTheSadReactionIsThankedForAndPaysSevenCoinsOnceTheCustomerLeft) {
  Load();
  UntilOrdered();
  Offer(SlotOf(false));
  world().Advance(0.6);  // flown back; the sad reaction goes on
  Run("expect anim @Dokkan_GamePlay.currentKharidar Incorrect_Selection");
  Offer(SlotOf(true));
  EXPECT_FALSE(game().canDrag);
  Run("expect anim @Dokkan_GamePlay.currentKharidar Correct_Selection");
  Run("press @Dokkan_GamePlay.currentSabads[0]");
  EXPECT_EQ(Copies(), 1);  // the copy handed over, still dropping; no new one
  Run("release @Dokkan_GamePlay.currentSabads[0]");
  // Being served and being finished are separate moments: no coins are paid at purchaseCompleted,
  // and the 7 appear by roundComplete.
  Run("until field @Dokkan_GamePlay.purchaseCompleted true 5");
  EXPECT_EQ(Coins(), 0);
  Run("until field @Dokkan_GamePlay.roundComplete true 5");
  EXPECT_EQ(Coins(), 7);
}

TEST_F(FruitBuyersTest, EveryCustomerServedPaysSevenEachThenTheWinLeavesForTheMenu) {
  Load();
  // Two customers, so the total is 7 after the first and 14 after the second. The final check
  // after the menu loads shows that winning adds nothing more.
  for (int k = 1; k <= 2; ++k) {
    UntilOrdered();
    Offer(SlotOf(true));
    Run("until field @Dokkan_GamePlay.roundComplete true 10");
    EXPECT_EQ(Coins(), 7 * k);
  }
  Run("until field @Dokkan_GamePlay.winned true 5");
  Run("expect shown @/Win");
  // Once the game is won the back key must not open the pause panel.
  Run("key escape");
  Run("expect hidden @/Canvas/Pause");
  Run("until scene Main_Menu 10");
  EXPECT_EQ(Coins(), 14);
}

// Two customers in a row asking for the same good: the second row is a
// fresh row holding it once again, and the first row's copy of it, gone
// with its row, cannot serve the second customer.
TEST_F(FruitBuyersTest, TheSameGoodAskedTwiceInARowIsInEachNewRowOnceAndServedEachTime) {
  Fixture f;
  f.customers = {{"Ali", {3}}, {"Sara", {3}}};
  Load(f);
  for (int k = 1; k <= 2; ++k) {
    UntilOrdered();
    ASSERT_EQ(game().currentKharidar->currentAbillity.miveType, static_cast<Enums::Mive>(3));
    int holding = 0;
    // Each comparison adds 1 or 0, so the sum is the number of baskets holding good 3.
    for (const auto& sabad : game().currentSabads) holding += sabad->currentFruitType == static_cast<Enums::Mive>(3);
    EXPECT_EQ(holding, 1) << "customer " << k;
    Offer(SlotOf(true));
    Run("until field @Dokkan_GamePlay.roundComplete true 10");
    EXPECT_EQ(Coins(), 7 * k);
  }
  Run("until field @Dokkan_GamePlay.winned true 5");
}

TEST_F(FruitBuyersTest, TheBackKeyPausesInEveryStateAndTheVisitWaitsUnderThePanel) {
  Load();
  // Each step moves the visit on before the key is pressed, and the second press closes the panel
  // so that the next step can run.
  for (double step : {0.5, 2.0, 1.0}) {  // waiting, walking in, ordering
    world().Advance(step);
    Run("key escape");
    Run("expect shown @/Canvas/Pause");
    Run("key escape");
    Run("expect hidden @/Canvas/Pause");
  }
  UntilOrdered();
  Run("key escape");
  Run("press @Dokkan_GamePlay.currentSabads[0]");
  EXPECT_EQ(Copies(), 0);
  Run("release @Dokkan_GamePlay.currentSabads[0]");
  Run("key escape");
  Offer(SlotOf(true));
  Run("key escape");  // paused while thanked: the customer waits for Resume
  // Ten seconds would be enough for the rest of the visit if it were not paused, so an unfinished
  // round and no coins show that it stood still.
  world().Advance(10);
  EXPECT_FALSE(game().roundComplete);
  EXPECT_EQ(Coins(), 0);
  Run("key escape");
  Run("until field @Dokkan_GamePlay.roundComplete true 10");
  EXPECT_EQ(Coins(), 7);
}

TEST_F(FruitBuyersTest, ACustomerWithNothingToAskForIsLeftOut) {
  // Ali has no asks and Sara's only one has no voice line, so Reza is the sole customer left and
  // comes first however the list is shuffled.
  Load({.customers = {{"Ali", {}}, {"Sara", {7}, false}, {"Reza", {5}}}});
  UntilOrdered();
  EXPECT_EQ(game().currentKharidar->object().name, "Reza");
  EXPECT_TRUE(log.Contains("customer 'Ali' has no Abillity the stall can serve; left out"));
  EXPECT_TRUE(log.Contains("customer 'Sara': good 7 has no voice line"));
}

TEST_F(FruitBuyersTest, AWantedGoodWithoutABasketPictureIsNotAskedFor) {
  // With good 3 unpictured, good 4 is Ali's only remaining ask, which makes the random choice
  // certain.
  Load({.customers = {{"Ali", {3, 4}}}, .unpictured = {3}});
  UntilOrdered();
  EXPECT_EQ(game().currentKharidar->currentAbillity.miveType, Enums::Mive::Tameshk);
  EXPECT_TRUE(log.Contains("customer 'Ali': good 3 has no basket picture"));
}

TEST_F(FruitBuyersTest, AStallWithFewerThanSixSlotsLeavesForTheMenu) {
  // One slot short of a full row. No order is awaited here, as the game goes straight to the menu
  // and logs the number it found.
  Load({.slots = 5});
  Run("until scene Main_Menu 10");
  EXPECT_TRUE(log.Contains("the stall has 5 basket slots"));
}

}  // namespace
}  // namespace kudak

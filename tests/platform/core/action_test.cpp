/*
 * Pins down how long a handler stays attached to an EventList. Add returns a Subscription that
 * keeps the handler attached, and resetting, overwriting or destroying that handle detaches it.
 * Either side may go first, even in the middle of an Invoke.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/core/action.h"

namespace kudak {
namespace {

// 2 and 4 are sent while no handle is alive, so only 1 and 3 arrive, the latter as 30.
TEST(Subscription, EndsWhenDestroyedOrReset) {
  EventList<int> list;
  std::vector<int> seen;
  {
    Subscription s = list.Add([&](int v) { seen.push_back(v); });
    list.Invoke(1);
  }
  list.Invoke(2);
  Subscription t = list.Add([&](int v) { seen.push_back(10 * v); });
  list.Invoke(3);
  t.Reset();
  list.Invoke(4);
  EXPECT_EQ(seen, (std::vector<int>{1, 30}));
  EXPECT_TRUE(list.Empty());
}

TEST(Subscription, OutlivingItsListIsHarmless) {
  Subscription s;
  {
    EventList<> list;
    s = list.Add([] {});
    EXPECT_TRUE(s.Active());
  }
  EXPECT_FALSE(s.Active());
  s.Reset();  // must not reach the dead list
}

TEST(Subscription, MovedKeepsTheHandlerAndTheSourceIsInert) {
  EventList<> list;
  int calls = 0;
  Subscription a = list.Add([&] { ++calls; });
  Subscription b = std::move(a);
  // Resetting the moved-from handle must not detach the handler, which now belongs to b.
  a.Reset();
  list.Invoke();
  EXPECT_EQ(calls, 1);
  // Assigning over a live handle ends the subscription it held.
  b = Subscription();
  list.Invoke();
  EXPECT_EQ(calls, 1);
}

TEST(Subscription, AHandlerEndingItsOwnAndANeighboursSubscriptionMidInvoke) {
  EventList<> list;
  std::vector<int> order;
  // Declared before the handlers because these capture them by reference; optional lets a handler
  // destroy its own handle while it runs.
  std::optional<Subscription> first, second;
  first = list.Add([&] {
    order.push_back(1);
    first.reset();
    second.reset();  // removal takes effect at once: 2 is not called
  });
  second = list.Add([&] { order.push_back(2); });
  list.Invoke();
  list.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1}));
}

// The handler frees the list whose Invoke is still running, so that call cannot rely on the list
// object and must still reach the second handler.
TEST(Subscription, AHandlerDestroyingTheListMidInvoke) {
  auto list = std::make_unique<EventList<>>();
  int after = 0;
  Subscription kill = list->Add([&] { list.reset(); });
  Subscription next = list->Add([&] { ++after; });
  list->Invoke();
  EXPECT_EQ(after, 1);  // the call in progress finishes on the list's state
  EXPECT_FALSE(next.Active());
}

TEST(Subscription, ACopiedListStartsWithoutSubscribers) {
  EventList<> list;
  int calls = 0;
  Subscription s = list.Add([&] { ++calls; });
  EventList<> copy = list;
  copy.Invoke();
  EXPECT_EQ(calls, 0);
  // The handle stays tied to the original list, not to the copy.
  s.Reset();
  list.Invoke();
  EXPECT_EQ(calls, 0);
}

TEST(Subscriptions, ACopyHoldsNoneAndClearingEndsAll) {
  EventList<> list;
  int calls = 0;
  Subscriptions held;
  held += list.Add([&] { ++calls; });
  held += list.Add([&] { ++calls; });
  // Handles are not shared, so the copy can neither keep the handlers attached nor end them.
  Subscriptions copy = held;
  EXPECT_TRUE(copy.Empty());
  list.Invoke();
  held.Clear();
  list.Invoke();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace kudak

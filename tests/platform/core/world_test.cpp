/*
 * Checks the world's object model: when component hooks run, how long references stay good, and
 * how objects are found, copied and placed. Probe writes each hook call to a log that a test hands
 * it, and the tests compare the whole log to pin down the order. Destroy takes effect at the end
 * of a frame, so most tests of it Step before they look.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "support/test_world.h"

namespace kudak {
namespace {

struct Probe : Component {
  KUDAK_COMPONENT(Probe)
  std::vector<std::string>* log = nullptr;
  Ref<Object> other;
  // The log is null until a test sets it, and hooks that run before that leave no trace.
  void Note(const char* what) {
    if (log) log->push_back(object().name + ":" + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // Shows other to the visitor but not log.
  void Fields(FieldVisitor& v) override { v("other", other); }
};

TEST(World, KnowsNoComponentTypeUntilTheyAreRegistered) {
  World bare;
  EXPECT_FALSE(bare.Registry().Create("Camera"));
  EXPECT_FALSE(bare.Registry().Create("Button"));
  test::TestWorld full;
  EXPECT_TRUE(full.Registry().Create("Camera"));
  EXPECT_TRUE(full.Registry().Create("Button"));
}

TEST(World, RefReadsEmptyOnceTheTargetIsDestroyed) {
  World w;
  Object& o = w.CreateObject("a");
  Probe& p = o.AddComponent<Probe>();
  Ref<Object> ro = o;
  Ref<Probe> rp = p;
  w.Destroy(o);
  EXPECT_TRUE(ro);  // destruction waits for the end of the frame
  w.Step();
  EXPECT_FALSE(ro);
  // The component goes with its object, so a Ref to it empties too.
  EXPECT_FALSE(rp);
  // A new object may take the slot; the old Ref still reads empty.
  Object& b = w.CreateObject("b");
  // The slot numbers match, so a Ref must tell old from new by more than its slot.
  EXPECT_EQ(b.Slot(), ro.RawSlot());
  EXPECT_FALSE(ro);
}

TEST(World, RefFromAnEarlierWorldNeverResolves) {
  Ref<Object> stale;
  {
    World w;
    stale = w.CreateObject("a");
  }
  World w2;
  // An object created the same way as the stale one, which the old Ref must not mistake for its
  // target.
  w2.CreateObject("a");
  EXPECT_FALSE(stale);
}

TEST(World, LifecycleOrder) {
  std::vector<std::string> log;
  World w;
  Object& o = w.CreateObject("a");
  auto& p = o.AddComponent<Probe>();
  p.log = &log;  // hooks before this point are not recorded
  w.Step();
  w.Step();
  o.SetActive(false);
  o.SetActive(true);
  // The object is still updated in the next frame, and OnDisable and OnDestroy follow at its end.
  // Switching it off and on before this ran those hooks at once, without a second Awake or Start.
  w.Destroy(o);
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:Update", "a:Update", "a:OnDisable", "a:OnEnable",
                                           "a:Update", "a:OnDisable", "a:OnDestroy"}));
}

TEST(World, InactiveObjectAwakesWhenFirstShown) {
  std::vector<std::string> log;  // outlives the world, which logs while it ends
  World w;
  Object& parent = w.CreateObject("p");
  parent.SetActive(false);
  Object& child = w.CreateObject("c", &parent);
  // The batch holds the hooks back until the log is set. Even after it ends none run, because the
  // parent is inactive.
  w.BeginBatch();
  auto& p = child.AddComponent<Probe>();
  p.log = &log;
  w.EndBatch();
  EXPECT_TRUE(log.empty());
  w.Step();
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  w.Step();
  EXPECT_EQ(log.back(), "c:Update");
}

TEST(World, FindByNameAndPath) {
  World w;
  Object& root = w.CreateObject("Root");
  Object& a = w.CreateObject("A", &root);
  Object& b = w.CreateObject("B", &a);
  b.SetActive(false);
  EXPECT_EQ(w.FindPath("/Root/A/B"), &b);
  EXPECT_EQ(w.FindPath("/Root/X"), nullptr);
  EXPECT_EQ(w.Find("B"), &b);
  // By default Find also returns inactive objects; false leaves them out.
  EXPECT_EQ(w.Find("B", false), nullptr);
  EXPECT_EQ(b.Path(), "/Root/A/B");
}

TEST(World, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
  World w;
  Object& tmpl = w.CreateObject("Cell");
  Object& inner = w.CreateObject("Inner", &tmpl);
  Object& outside = w.CreateObject("Outside");
  auto& p = tmpl.AddComponent<Probe>();
  p.other = inner;
  auto& q = inner.AddComponent<Probe>();
  // Points outside the copied tree, unlike p.other, so the copy must keep it as it is.
  q.other = outside;
  tmpl.SetActive(false);

  Object& copy = w.Instantiate(tmpl);
  EXPECT_FALSE(copy.activeSelf());
  auto* cp = copy.GetComponent<Probe>();
  ASSERT_TRUE(cp);
  Object* copyInner = copy.FindChild("Inner");
  ASSERT_TRUE(copyInner);
  EXPECT_EQ(cp->other.Get(), copyInner);  // inner reference follows the copy
  EXPECT_EQ(copyInner->GetComponent<Probe>()->other.Get(), &outside);  // outer one stays
}

TEST(World, WorldPositionThroughParents) {
  World w;
  Object& a = w.CreateObject("a");
  a.SetLocalPosition({10, 0, 0});
  a.SetLocalRotation(90);
  a.SetLocalScale({2, 2, 1});
  Object& b = w.CreateObject("b", &a);
  b.SetLocalPosition({1, 0, 0});
  // Scaled by 2, (1, 0) becomes (2, 0); turned by 90 degrees, (0, 2); moved by the parent's
  // position, (10, 2).
  Vec3 p = b.position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  // Takes a world position, so it has to undo the parent's transform: the local position becomes
  // (0, 5).
  b.SetPosition({0, 0, 0});
  EXPECT_NEAR(b.position().x, 0, 1e-5);
  EXPECT_NEAR(b.position().y, 0, 1e-5);
}

struct Spawner : Component {
  KUDAK_COMPONENT(Spawner)
  std::vector<std::string>* log = nullptr;
  bool done = false;
  void Update() override {
    // Without this a new object would be made in every frame.
    if (done) return;
    done = true;
    auto& p = world().CreateObject("late").AddComponent<Probe>();
    p.log = log;
  }
};

TEST(World, ComponentsAddedDuringUpdateStartNextFrame) {
  std::vector<std::string> log;
  World w;
  auto& s = w.CreateObject("s").AddComponent<Spawner>();
  s.log = &log;
  w.Step();
  // The new probe got its log inside the first frame, so an early Start or Update would show here.
  EXPECT_TRUE(log.empty());
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"late:Start", "late:Update"}));
}

}  // namespace
}  // namespace kudak

#include <gtest/gtest.h>

#include "platform/scene/asset_library.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

struct Step {
  int count = 0;
  Ref<Object> marker;
  void Fields(FieldVisitor& v) {
    v("count", count);
    v("marker", marker);
  }
};

struct Holder : Component {
  KUDAK_COMPONENT(Holder)
  int number = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Vec3 where;
  Color tint;
  Ref<Object> target;
  Ref<Holder> peer;
  std::vector<Step> steps;
  std::optional<int> maybe;
  int awakeNumber = -1;
  int hits = 0;
  void Fields(FieldVisitor& v) override {
    v("number", number);
    v("speed", speed);
    v("flag", flag);
    v("label", label);
    v("where", where);
    v("tint", tint);
    v("target", target);
    v("peer", peer);
    v("steps", steps);
    v("maybe", maybe);
  }
  void Methods(MethodVisitor& m) override {
    m("Hit", [this] { ++hits; });
    m("Add", [this](int n) { hits += n; });
  }
  void Awake() override { awakeNumber = number; }
};

class SceneFileTest : public ::testing::Test {
 protected:
  SceneFileTest() { world.Registry().Register<Holder>(); }

  bool Load(const std::string& text, std::string* error = nullptr) {
    std::string err;
    auto doc = ParseScene(text, "test.scene", &err);
    if (!doc) {
      if (error) *error = err;
      return false;
    }
    world.BeginBatch();
    bool ok = InstantiateScene(world, *doc, world.System<AssetLibrary>().builtin(), &err);
    world.EndBatch();
    if (error) *error = err;
    return ok;
  }

  World world;
};

TEST_F(SceneFileTest, FillsFieldsBeforeAwakeAndResolvesReferences) {
  std::string error;
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Root", "position": [1, 2], "components": [
      {"type": "Holder", "number": 7, "speed": 1.5, "flag": true, "label": "سلام", "where": [1, 2, 3],
       "tint": "#ff000080", "target": "/Root/Child", "peer": "/Other",
       "steps": [{"count": 2, "marker": "./Child"}, {"count": 3}], "maybe": 4}],
     "children": [{"name": "Child", "active": false}]},
    {"name": "Other", "components": [{"type": "Holder"}]}]})",
                   &error))
      << error;
  Object* root = world.FindPath("/Root");
  ASSERT_TRUE(root);
  auto* h = root->GetComponent<Holder>();
  EXPECT_EQ(h->awakeNumber, 7);
  EXPECT_FLOAT_EQ(h->speed, 1.5f);
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->label, "سلام");
  EXPECT_EQ(h->where, Vec3(1, 2, 3));
  EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(h->target.Get(), world.FindPath("/Root/Child"));
  EXPECT_EQ(h->peer.Get(), world.FindPath("/Other")->GetComponent<Holder>());
  ASSERT_EQ(h->steps.size(), 2u);
  EXPECT_EQ(h->steps[0].marker.Get(), world.FindPath("/Root/Child"));
  EXPECT_EQ(h->steps[1].count, 3);
  EXPECT_EQ(h->maybe, 4);
  EXPECT_FALSE(world.FindPath("/Root/Child")->activeSelf());
  EXPECT_EQ(root->localPosition(), Vec3(1, 2, 0));
}

TEST_F(SceneFileTest, ButtonTapHandlersCallListedMethods) {
  ASSERT_TRUE(Load(R"({"objects": [{"name": "B", "components": [
      {"type": "Holder"},
      {"type": "Button", "onClick": [{"target": "/B", "type": "Holder", "method": "Hit"},
                                     {"target": "/B", "type": "Holder", "method": "Add", "arg": 10}]}]}]})"));
  Object* b = world.FindPath("/B");
  b->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(b->GetComponent<Holder>()->hits, 11);
}

struct BadScene {
  const char* name;
  const char* text;
  const char* mustMention;
};

std::string BadSceneName(const ::testing::TestParamInfo<BadScene>& p) { return p.param.name; }

class BadSceneTable : public SceneFileTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTable, IsAnErrorNamingWhereAndCreatesNothing) {
  const BadScene& c = GetParam();
  std::string error;
  EXPECT_FALSE(Load(c.text, &error));
  EXPECT_NE(error.find("test.scene"), std::string::npos) << error;
  EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
  EXPECT_EQ(world.ObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadSceneTable,
    ::testing::Values(
        BadScene{"NotJson", "{objects: ", "not valid JSON"},
        BadScene{"NoObjects", R"({"things": []})", "objects"},
        BadScene{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "Nope"},
        BadScene{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "numbr": 1}]}]})",
                 "Holder.numbr"},
        BadScene{"WrongType", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "number": "7"}]}]})",
                 "/A"},
        BadScene{"FloatForInt", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "number": 1.5}]}]})",
                 "integer"},
        BadScene{"Dangling",
                 R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "target": "/A/C"}]}]}]})",
                 "/A/B"},
        BadScene{"WrongComponent",
                 R"({"objects": [{"name": "A", "components": [{"type": "Holder", "peer": "/B"}]}, {"name": "B"}]})",
                 "has no Holder"},
        BadScene{"NestedRecordField",
                 R"({"objects": [{"name": "A", "components": [{"type": "Holder", "steps": [{"cont": 1}]}]}]})",
                 "steps[0].cont"},
        BadScene{"UnknownMethod",
                 R"({"objects": [{"name": "A", "components": [{"type": "Holder"}, {"type": "Button", "onClick": [{"target": "/A", "type": "Holder", "method": "Nope"}]}]}]})",
                 "Nope"},
        BadScene{"NoName", R"({"objects": [{"active": true}]})", "name"},
        BadScene{"BadVector", R"({"objects": [{"name": "A", "position": [1]}]})", "position"}),
    BadSceneName);

TEST(SceneManager, MissingNameIsLoggedAndTheOldSceneStays) {
  World world;
  LogCapture log;
  Object& keep = world.CreateObject("Old");
  world.Scenes().LoadScene("NoSuchScene");
  world.Step();
  EXPECT_TRUE(log.Contains("NoSuchScene"));
  EXPECT_EQ(world.FindPath("/Old"), &keep);
}

// A scene source in memory, standing in for the scenes folder or a pack.
class MemorySource : public SceneSource {
 public:
  std::map<std::string, std::string> scenes;
  std::optional<FoundScene> Find(std::string_view n) const override {
    auto it = scenes.find(std::string(n));
    if (it == scenes.end()) return std::nullopt;
    return FoundScene{it->first, it->first + ".scene", it->second, nullptr};
  }
};

TEST(SceneManager, SwitchKeepsPersistentObjectsAndReplacesTheRest) {
  World world;
  auto src = std::make_shared<MemorySource>();
  src->scenes["A"] = R"({"objects": [{"name": "InA"}, {"name": "Keeper"}]})";
  src->scenes["B"] = R"({"objects": [{"name": "InB"}]})";
  world.Scenes().AddSource(src);
  ASSERT_TRUE(world.Scenes().LoadSceneNow("A"));
  Ref<Object> keeper = world.FindPath("/Keeper");
  world.DontDestroyOnLoad(*keeper);
  Ref<Object> inA = world.FindPath("/InA");
  world.Scenes().LoadScene("B");
  EXPECT_TRUE(inA);  // not before the end of the frame
  world.Step();
  EXPECT_FALSE(inA);
  EXPECT_TRUE(keeper);
  EXPECT_TRUE(world.FindPath("/InB"));
  EXPECT_EQ(world.Scenes().activeSceneName(), "B");
}

TEST(SceneManager, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  World world;
  auto src = std::make_shared<MemorySource>();
  src->scenes["A"] = R"({"objects": [{"name": "InA"}]})";
  src->scenes["B"] = R"({"objects": [{"name": "InB"}]})";
  world.Scenes().AddSource(src);
  world.Scenes().LoadSceneNow("A");
  LoadOperation op = world.Scenes().LoadSceneAsync("B");
  op.SetAllowSceneActivation(false);
  EXPECT_FLOAT_EQ(op.progress(), 0);
  world.Step();
  EXPECT_FLOAT_EQ(op.progress(), 0.9f);
  world.Advance(1);
  EXPECT_FALSE(op.isDone());
  EXPECT_TRUE(world.FindPath("/InA"));
  op.SetAllowSceneActivation(true);
  world.Step();
  EXPECT_TRUE(op.isDone());
  EXPECT_FLOAT_EQ(op.progress(), 1);
  EXPECT_TRUE(world.FindPath("/InB"));
  EXPECT_FALSE(world.FindPath("/InA"));
}

TEST(SceneManager, DamagedSceneKeepsTheOldOne) {
  World world;
  LogCapture log;
  auto src = std::make_shared<MemorySource>();
  src->scenes["A"] = R"({"objects": [{"name": "InA"}]})";
  src->scenes["Bad"] = R"({"objects": [{"name": "X", "components": [{"type": "Unknown"}]}]})";
  world.Scenes().AddSource(src);
  world.Scenes().LoadSceneNow("A");
  world.Scenes().LoadScene("Bad");
  world.Step();
  EXPECT_TRUE(world.FindPath("/InA"));
  EXPECT_EQ(world.Scenes().activeSceneName(), "A");
  EXPECT_TRUE(log.Contains("Unknown"));
}

}  // namespace
}  // namespace kudak

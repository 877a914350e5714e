/*
 * Follows a scene from its JSON text to live objects. ParseScene turns the text into a document,
 * InstantiateScene builds the objects in a World, and SceneManager decides when a new scene
 * replaces the old one. The components defined here list their fields through a FieldVisitor, and
 * each type is registered with the world before a sound scene may name it. The error tables feed
 * in bad scenes, then check that the message names the file and the place and that the world is
 * still empty. The SceneManager tests step their own World, since LoadScene only asks for a
 * switch, while LoadSceneNow answers at once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scene/asset_library.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/core/world.h"
#include "support/memory_scenes.h"
#include "support/test_world.h"

namespace kudak {
namespace {

// A record held by value in Holder::steps. It is no Component, so Fields is a plain member and not
// an override; errors inside it are named through the list, as steps[0].cont.
struct Step {
  int count = 0;
  Ref<Object> marker;
  void Fields(FieldVisitor& v) {
    v("count", count);
    v("marker", marker);
  }
};

// Carries one field for each kind of value these scenes write: numbers, a flag, text, a vector, a
// colour, references to an object and to a component, a list of records and an optional.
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
  // Starts at -1 so that the outcomes differ: -1 means Awake never ran, 0 that it ran before the
  // fields were filled, and the scene's number that it ran after.
  int awakeNumber = -1;
  int hits = 0;
  // The strings are the keys of the scene file. A key that is not listed here fails the load, so
  // "numbr" is reported as Holder.numbr.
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
  // Makes methods callable by name from a scene's event lists. A name not listed here is refused
  // when the scene loads, not when the button is tapped.
  void Methods(MethodVisitor& m) override {
    m("Hit", [this] { ++hits; });
    m("Add", [this](int n) { hits += n; });
  }
  void Awake() override { awakeNumber = number; }
};

class SceneFileTest : public ::testing::Test {
 protected:
  // Runs anew for each test, before its body and before the constructors of derived fixtures, so
  // Holder is known to all of them.
  SceneFileTest() { world.Registry().Register<Holder>(); }

  // Takes a text through both stages and returns false if either fails. Text that does not parse
  // returns before the world is touched. The name "test.scene" is the one the error tables look
  // for in the message.
  bool Load(const std::string& text, std::string* error = nullptr) {
    std::string err;
    auto doc = ParseScene(text, "test.scene", &err);
    if (!doc) {
      if (error) *error = err;
      return false;
    }
    // The batch is closed before the result is returned, on failure too, so a refused scene leaves
    // none open for a later Load in the same test.
    world.BeginBatch();
    bool ok = InstantiateScene(world, *doc, world.System<AssetLibrary>().builtin(), &err);
    world.EndBatch();
    if (error) *error = err;
    return ok;
  }

  test::TestWorld world;
};

TEST_F(SceneFileTest, FillsFieldsBeforeAwakeAndResolvesReferences) {
  std::string error;
  // "/Root/Child" and "/Other" are named before the text reaches those objects, so references can
  // only be resolved once the whole scene has been created. "./Child" starts from the object that
  // holds the component, here /Root.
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
  // The last two hex digits are the alpha: 0x80 is 128, so 128/255, about 0.502.
  EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(h->target.Get(), world.FindPath("/Root/Child"));
  // The scene names an object by its path, and a Ref to a component type yields that component on
  // it.
  EXPECT_EQ(h->peer.Get(), world.FindPath("/Other")->GetComponent<Holder>());
  ASSERT_EQ(h->steps.size(), 2u);
  EXPECT_EQ(h->steps[0].marker.Get(), world.FindPath("/Root/Child"));
  EXPECT_EQ(h->steps[1].count, 3);
  // Compares an optional with a number, so an unset field would fail here as well.
  EXPECT_EQ(h->maybe, 4);
  EXPECT_FALSE(world.FindPath("/Root/Child")->activeSelf());
  // Two numbers are enough for a position and leave z at 0; one number is an error, as the
  // BadVector case shows.
  EXPECT_EQ(root->localPosition(), Vec3(1, 2, 0));
}

TEST_F(SceneFileTest, ButtonTapHandlersCallListedMethods) {
  ASSERT_TRUE(Load(R"({"objects": [{"name": "B", "components": [
      {"type": "Holder"},
      {"type": "Button", "onClick": [{"target": "/B", "type": "Holder", "method": "Hit"},
                                     {"target": "/B", "type": "Holder", "method": "Add", "arg": 10}]}]}]})"));
  Object* b = world.FindPath("/B");
  b->GetComponent<Button>()->onClick.Invoke();
  // Hit adds 1 and Add adds its "arg" of 10, so 11 means that both handlers ran, once each.
  EXPECT_EQ(b->GetComponent<Holder>()->hits, 11);
}

// A field named as the component's own "type" key is written under "fields".
struct Typed : Component {
  KUDAK_COMPONENT(Typed)
  int type = 0;
  int other = 0;
  void Fields(FieldVisitor& v) override {
    v("type", type);
    v("other", other);
  }
};

TEST_F(SceneFileTest, FieldsNamedAsTheComponentKeysAreReadFromFields) {
  world.Registry().Register<Typed>();
  // Both places are read for one component: "other" stands beside the component's own keys, while
  // the field "type" must go under "fields", or it would be taken for the component's type.
  ASSERT_TRUE(Load(R"({"objects": [{"name": "A", "components": [
      {"type": "Typed", "other": 2, "fields": {"type": 5}}]}]})"));
  const Typed* t = world.FindPath("/A")->GetComponent<Typed>();
  EXPECT_EQ(t->type, 5);
  EXPECT_EQ(t->other, 2);
  std::string error;
  // Names under "fields" are checked as strictly as those beside the keys.
  EXPECT_FALSE(Load(R"({"objects": [{"name": "B", "components": [{"type": "Typed", "fields": {"tpye": 5}}]}]})", &error));
  EXPECT_NE(error.find("Typed.tpye"), std::string::npos) << error;
}

// One bad scene. The name becomes part of the test's name, and mustMention is the piece of the
// error that leads a reader to the mistake.
struct BadScene {
  const char* name;
  const char* text;
  const char* mustMention;
};

// gtest wants these names to be unique within the suite and made of letters and digits, so keep
// spaces and dashes out of the tables.
std::string BadSceneName(const ::testing::TestParamInfo<BadScene>& p) { return p.param.name; }

// SceneFileTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadSceneTable : public SceneFileTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTable, IsAnErrorNamingWhereAndCreatesNothing) {
  const BadScene& c = GetParam();
  std::string error;
  EXPECT_FALSE(Load(c.text, &error));
  EXPECT_NE(error.find("test.scene"), std::string::npos) << error;
  EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
  // Holds even when only a child is at fault, as in Dangling, where /A is sound and /A/B has the
  // bad target.
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// Values are not converted to fit: the string "7" is no number, and 1.5 is refused for an int
// instead of being cut to 1. Dangling expects the path of the object holding the reference, /A/B,
// not the path it asked for.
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

// References a component cannot do without, at the top level, in a list of
// records, in a record inside a record, and as a whole list.
struct NeedStep {
  Ref<Object> piece;
  void Fields(FieldVisitor& v) { v.Required("piece", piece); }
};
// Adds a second level of records, so that an error has to spell out the whole way:
// Needy.block.inner.piece.
struct NeedBlock {
  NeedStep inner;
  void Fields(FieldVisitor& v) { v("inner", inner); }
};
struct Needy : Component {
  KUDAK_COMPONENT(Needy)
  Ref<Object> anchor;
  Ref<Holder> partner;
  Ref<Object> spare;  // not required: may stay unset
  std::vector<NeedStep> steps;
  NeedBlock block;
  // Required on a list applies to its entries: a null in second place is reported as marks[1].
  std::vector<Ref<Object>> marks;
  void Fields(FieldVisitor& v) override {
    v.Required("anchor", anchor);
    v.Required("partner", partner);
    v("spare", spare);
    // Neither steps nor block is marked as required itself; the demand comes from NeedStep::Fields
    // when the visitor goes down into the records.
    v("steps", steps);
    v("block", block);
    v.Required("marks", marks);
  }
};

// A sound scene, returned by value so that each test can damage its own copy. MissingRefTable
// reaches the Needy component as component 0 of object 0, so that order must stay.
nlohmann::json NeedyScene() {
  return nlohmann::json::parse(R"({"objects": [
    {"name": "A", "components": [{"type": "Needy", "anchor": "/B", "partner": "/B", "steps": [{"piece": "/B"}],
                                  "block": {"inner": {"piece": "./Child"}}, "marks": ["/B", "/A/Child"]}],
     "children": [{"name": "Child"}]},
    {"name": "B", "components": [{"type": "Holder"}]}]})");
}

class RequiredRefs : public SceneFileTest {
 protected:
  // The base constructor has already registered Holder, which "partner" needs.
  RequiredRefs() { world.Registry().Register<Needy>(); }
};

// Shows that the scene is sound as it stands, so a failure in MissingRefTable comes from the one
// change made there.
TEST_F(RequiredRefs, ASceneThatSetsThemLoads) {
  std::string error;
  ASSERT_TRUE(Load(NeedyScene().dump(), &error)) << error;
  auto* n = world.FindPath("/A")->GetComponent<Needy>();
  EXPECT_EQ(n->anchor.Get(), world.FindPath("/B"));
  EXPECT_FALSE(n->spare.IsSet());
  // "./Child" is still taken from the object /A, though the field lies two records deep.
  EXPECT_EQ(n->block.inner.piece.Get(), world.FindPath("/A/Child"));
}

// Names overrides Visit alone, yet sees the required fields in their place among the others, so
// Required falls back to Visit for a visitor that does not treat it specially. The component needs
// no world here, as only Fields is called.
TEST_F(RequiredRefs, OtherVisitorsSeeThemAsPlainFields) {
  struct Names : FieldVisitor {
    std::vector<std::string> seen;
    void Visit(std::string_view name, FieldRef) override { seen.emplace_back(name); }
  } names;
  Needy n;
  n.Fields(names);
  EXPECT_EQ(names.seen, (std::vector<std::string>{"anchor", "partner", "spare", "steps", "block", "marks"}));
}

struct MissingRef {
  const char* name;
  const char* pointer;  // into the Needy component of NeedyScene()
  const char* value;    // JSON text; nullptr removes the field
  const char* mustMention;
};

std::string MissingRefName(const ::testing::TestParamInfo<MissingRef>& p) { return p.param.name; }

class MissingRefTable : public RequiredRefs, public ::testing::WithParamInterface<MissingRef> {};

TEST_P(MissingRefTable, IsAnErrorNamingFileObjectAndFieldAndCreatesNothing) {
  const MissingRef& c = GetParam();
  nlohmann::json scene = NeedyScene();
  // For example, "/steps/0/piece" becomes "/objects/0/components/0/steps/0/piece".
  nlohmann::json::json_pointer at(std::string("/objects/0/components/0") + c.pointer);
  // The text "null" writes a JSON null, while a nullptr removes the key altogether. Removal erases
  // by key, so it suits only a pointer that ends in an object's field; a list entry has to be
  // overwritten, as "/marks/1" is.
  if (c.value) scene[at] = nlohmann::json::parse(c.value);
  else scene[at.parent_pointer()].erase(at.back());
  std::string error;
  EXPECT_FALSE(Load(scene.dump(), &error));
  EXPECT_NE(error.find("test.scene"), std::string::npos) << error;
  EXPECT_NE(error.find("object /A"), std::string::npos) << error;
  EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// In WrongType the object /A exists but carries only a Needy, so the path resolves and the
// component does not. UnsetInARecord replaces the whole inner record with an empty one.
INSTANTIATE_TEST_SUITE_P(
    Scenes, MissingRefTable,
    ::testing::Values(MissingRef{"Unset", "/anchor", nullptr, "field Needy.anchor: a required reference is not set"},
                      MissingRef{"Null", "/anchor", "null", "field Needy.anchor: a required reference is not set"},
                      MissingRef{"Dangling", "/anchor", R"("/Nowhere")", "Needy.anchor: reference to '/Nowhere'"},
                      MissingRef{"WrongType", "/partner", R"("/A")", "Needy.partner: object '/A' has no Holder"},
                      MissingRef{"UnsetInAListOfRecords", "/steps/0/piece", nullptr,
                                 "Needy.steps[0].piece: a required reference is not set"},
                      MissingRef{"DanglingInAListOfRecords", "/steps/0/piece", R"("/B/Gone")",
                                 "Needy.steps[0].piece: reference to '/B/Gone'"},
                      MissingRef{"UnsetInARecord", "/block/inner", "{}",
                                 "Needy.block.inner.piece: a required reference is not set"},
                      MissingRef{"NullEntryOfARequiredList", "/marks/1", "null",
                                 "Needy.marks[1]: a required reference is not set"}),
    MissingRefName);

TEST(SceneManager, MissingNameIsLoggedAndTheOldSceneStays) {
  World world;
  LogCapture log;
  Object& keep = world.CreateObject("Old");
  world.System<SceneManager>().LoadScene("NoSuchScene");
  // LoadScene only notes the request; the step looks the scene up and logs the failure.
  world.Step();
  EXPECT_TRUE(log.Contains("NoSuchScene"));
  // Compares addresses, so a new object of the same name would not pass.
  EXPECT_EQ(world.FindPath("/Old"), &keep);
}

using MemorySource = test::MemoryScenes;

TEST(SceneManager, SwitchKeepsPersistentObjectsAndReplacesTheRest) {
  World world;
  auto src = std::make_shared<MemorySource>();
  src->scenes["A"] = R"({"objects": [{"name": "InA"}, {"name": "Keeper"}]})";
  src->scenes["B"] = R"({"objects": [{"name": "InB"}]})";
  world.System<SceneManager>().AddSource(src);
  ASSERT_TRUE(world.System<SceneManager>().LoadSceneNow("A"));
  // A Ref tests false once its object is destroyed, so it can be asked after the switch, when a
  // raw pointer could not.
  Ref<Object> keeper = world.FindPath("/Keeper");
  world.DontDestroyOnLoad(*keeper);
  Ref<Object> inA = world.FindPath("/InA");
  world.System<SceneManager>().LoadScene("B");
  EXPECT_TRUE(inA);  // not before the end of the frame
  world.Step();
  EXPECT_FALSE(inA);
  EXPECT_TRUE(keeper);
  EXPECT_TRUE(world.FindPath("/InB"));
  EXPECT_EQ(world.System<SceneManager>().activeSceneName(), "B");
}

TEST(SceneManager, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  World world;
  auto src = std::make_shared<MemorySource>();
  src->scenes["A"] = R"({"objects": [{"name": "InA"}]})";
  src->scenes["B"] = R"({"objects": [{"name": "InB"}]})";
  world.System<SceneManager>().AddSource(src);
  world.System<SceneManager>().LoadSceneNow("A");
  LoadOperation op = world.System<SceneManager>().LoadSceneAsync("B");
  // Set before the first step, so that the scene cannot switch as soon as it is ready.
  op.SetAllowSceneActivation(false);
  EXPECT_FLOAT_EQ(op.progress(), 0);
  world.Step();
  EXPECT_FLOAT_EQ(op.progress(), 0.9f);
  // Time alone does not lift the hold: the old scene lives on until activation is allowed.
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
  // Valid JSON, so it parses; it fails later, when the unregistered type is looked up. By then the
  // old scene must not have been given up.
  src->scenes["Bad"] = R"({"objects": [{"name": "X", "components": [{"type": "Unknown"}]}]})";
  world.System<SceneManager>().AddSource(src);
  world.System<SceneManager>().LoadSceneNow("A");
  world.System<SceneManager>().LoadScene("Bad");
  world.Step();
  EXPECT_TRUE(world.FindPath("/InA"));
  EXPECT_EQ(world.System<SceneManager>().activeSceneName(), "A");
  EXPECT_TRUE(log.Contains("Unknown"));
}

// The three loads fail at different stages: Missing is in no source, Damaged does not parse, and
// Refused parses but points to an object /Y that does not exist.
TEST(SceneManager, EveryLoadThatDoesNotHappenIsToldOnceWithItsReason) {
  World world;
  LogCapture log;
  // Without this, Refused would fail for its unknown type and not for its peer.
  world.Registry().Register<Holder>();
  auto src = std::make_shared<MemorySource>();
  src->scenes["A"] = R"({"objects": [{"name": "InA"}]})";
  src->scenes["Damaged"] = "{";
  src->scenes["Refused"] = R"({"objects": [{"name": "X", "components": [{"type": "Holder", "peer": "/Y"}]}]})";
  world.System<SceneManager>().AddSource(src);
  ASSERT_TRUE(world.System<SceneManager>().LoadSceneNow("A"));
  std::vector<SceneLoadFailure> told;
  Subscription sub = world.System<SceneManager>().sceneLoadFailed.Add([&](const SceneLoadFailure& f) { told.push_back(f); });
  // Two requests before one step: the second must not swallow the report of the first.
  world.System<SceneManager>().LoadScene("Missing");
  world.System<SceneManager>().LoadScene("Damaged");
  world.Step();
  LoadOperation op = world.System<SceneManager>().LoadSceneAsync("Refused");
  world.Advance(0.1);
  // A failed load counts as done too, so code that waits for isDone does not wait forever.
  EXPECT_TRUE(op.isDone());
  EXPECT_TRUE(op.failed());
  // An assertion that stops the test, since the lines below index all three entries.
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0].request, "Missing");
  EXPECT_EQ(told[1].request, "Damaged");
  EXPECT_NE(told[1].reason.find("not valid JSON"), std::string::npos);
  EXPECT_EQ(told[2].request, "Refused");
  EXPECT_NE(told[2].reason.find("object /X, field Holder.peer"), std::string::npos);
  EXPECT_EQ(world.System<SceneManager>().activeSceneName(), "A");
  EXPECT_TRUE(world.FindPath("/InA"));
}

// A scene whose objects nest `levels` deep, each the only child of the last.
std::string NestedScene(int levels) {
  std::string s = R"({"objects": [)";
  // Each level adds an object and its list, two levels of JSON, on top of the outer two: 31 levels
  // make 2 * 31 + 2 = 64.
  for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s + "]}";
}

// Both limits are tried at the exact value and one below. The last text has an escaped quote in
// mid-string: if it were taken for the string's end, the brackets after it would count and break
// the limit of 2.
TEST(SceneLimitsTest, AtTheLimitsParsesAndOverThemIsRefusedNamingTheLimit) {
  // {"objects": [...]} around 30 levels of [ ] is 32 deep.
  const std::string text = R"({"objects": [], "deep": )" + std::string(30, '[') + std::string(30, ']') + "}";
  std::string error;
  // The outer braces are one level and the brackets thirty more, so 31 is just enough and 30 is
  // one too few.
  EXPECT_TRUE(ParseScene(text, "a.scene", &error, {static_cast<int64_t>(text.size()), 31})) << error;
  EXPECT_FALSE(ParseScene(text, "a.scene", &error, {static_cast<int64_t>(text.size()), 30}));
  EXPECT_EQ(error, "a.scene: nested deeper than the limit of 30 levels for a scene (packs.maxSceneDepth)");
  // The depth limit is back at 31, so only the size, one byte over, can be the reason.
  EXPECT_FALSE(ParseScene(text, "a.scene", &error, {static_cast<int64_t>(text.size()) - 1, 31}));
  EXPECT_EQ(error, "a.scene: " + std::to_string(text.size()) + " bytes, larger than the limit of " +
                       std::to_string(text.size() - 1) + " for a scene (packs.maxSceneBytes)");
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(ParseScene(R"({"objects": [], "t": "[[[[[[\"[[[[["})", "s.scene", &error, {1000, 2})) << error;
}

TEST(SceneLimitsTest, ObjectsNestedBeyondTheLimitAreALoadErrorNotACrash) {
  World world;
  LogCapture log;
  auto src = std::make_shared<MemorySource>();
  src->scenes["A"] = R"({"objects": [{"name": "InA"}]})";
  // About 400,000 levels of JSON, enough to exhaust the stack of a reader that calls itself for
  // each level, so the refusal has to come before any such descent.
  src->scenes["Deep"] = NestedScene(200000);
  src->scenes["Fine"] = NestedScene(31);  // 64 deep with the outer object and list: the limit
  world.System<SceneManager>().AddSource(src);
  ASSERT_TRUE(world.System<SceneManager>().LoadSceneNow("A"));
  EXPECT_FALSE(world.System<SceneManager>().LoadSceneNow("Deep"));
  EXPECT_TRUE(log.Contains("Scene 'Deep' couldn't be loaded: Deep.scene: nested deeper than the limit of 64"));
  EXPECT_TRUE(world.FindPath("/InA"));
  // Loaded after the refusal, which shows that the manager still takes scenes and that the limit
  // itself is allowed.
  EXPECT_TRUE(world.System<SceneManager>().LoadSceneNow("Fine"));
}

}  // namespace
}  // namespace kudak

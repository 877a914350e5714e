/*
 * Exercises two variants of the pack manager: one that can take its table of packs from the
 * preferences and delete marked packs, and a developer panel that stores one pack under a fixed
 * name. Both build on the shared fixture, which points services.json at a local server. A test
 * puts packs on the server or straight on disk, boots a scene, steps, and judges by the files,
 * preferences, log and active scene. Preferences and static pack handles must be set between Boot
 * and the first step, because that step runs the manager's start.
 */
#include "content/pack_variants.h"

#include <gtest/gtest.h>

#include "content/pack_manager_fixture.h"
#include "platform/ui/button.h"
#include "support/case_name.h"

namespace kudak {
namespace {

using test::ManagerScene;
using test::PackManager;

class PlayGameScript : public PackManager {
 protected:
  // ManagerScene writes this type name into the scene, so the inherited Start boots the variant
  // instead of the default manager.
  PlayGameScript() { type = "playGameScript"; }
  // Looks the component up on each call, because a scene reload destroys the old one; a reference
  // kept across a reload would dangle.
  playGameScript& script() { return *world().FindComponent<playGameScript>(); }
  // The manager's scene plus a button bound to its btnDelete by name, as
  // a scene's delete button is.
  std::string SceneWithDeleteButton() {
    std::string s = ManagerScene(type, urls, names, "", true);
    const std::string canvas = R"({"name": "Canvas")";
    // Inserted in front of the Canvas object, the button becomes a root of its own, found at
    // "/DeleteButton"; the trailing comma keeps the list valid. If ManagerScene no longer
    // contained the exact text searched for, insert would throw std::out_of_range.
    s.insert(s.find(canvas), R"({"name": "DeleteButton", "components": [{"type": "Button", "onClick": [
        {"target": "/Menu", "type": "playGameScript", "method": "btnDelete"}]}]},
    )");
    return s;
  }
};

TEST_F(PlayGameScript, TheTableComesFromThePreferencesWhereTheyName) {
  // Names and addresses are paired by index, so both lists are shortened together.
  names = {"7_Alphabet", "4_Colors", "2_Shapes"};
  urls = {"7_Alphabet.pack", "4_Colors.pack", "2_Shapes.pack"};
  Files::Bytes served = test::ScenePack("custom", {"scenes/Custom.scene"});
  test::ServePack(server, "Custom.pack", served);
  AddScene("Menu", ManagerScene(type, urls, names, "", true));
  Boot("Menu");
  Prefs& p = prefs();
  // Covers rows 0 and 1 only. The scene has three rows, so row 2 must keep its scene values, as
  // the expected lists below show.
  p.SetInt("countOfarray", 2);
  p.SetString("myUrl_0", "Custom.pack");
  p.SetString("SaveAddres_0", "mine");
  p.SetString("SceneName_0", "Custom");
  p.SetString("DelAddress_0", "mine/Custom");
  // A full address beside the bare file name of row 0: both must come through from the preferences
  // unchanged.
  p.SetString("myUrl_1", server.Url("/packs/Other.pack"));
  p.SetString("SaveAddres_1", "theirs");
  p.SetString("SceneName_1", "Other");
  p.SetString("DelAddress_1", "theirs/Other");
  BeforeStart(true, "3.8");

  EXPECT_EQ(script().url, (std::vector<std::string>{"Custom.pack", server.Url("/packs/Other.pack"), "2_Shapes.pack"}));
  EXPECT_EQ(script().SaveAddress, (std::vector<std::string>{"mine", "theirs", "packs"}));
  EXPECT_EQ(script().sceneNames, (std::vector<std::string>{"Custom", "Other", "2_Shapes"}));
  EXPECT_EQ(script().DlAddress, (std::vector<std::string>{"mine/Custom", "theirs/Other", "packs/2_Shapes"}));
  // Two flags for three rows: the length agrees with countOfarray, not with the size of the table.
  EXPECT_EQ(script().deleteflag, (std::vector<int>{0, 0}));
  EXPECT_FALSE(PanelShown());  // hidden at start whatever the scene says

  script().playGamePressed(0);
  ASSERT_TRUE(StepUntil([&] { return Scene() == "Custom"; }));
  // The pack lands at the path from DelAddress_0, and the stored bytes equal the served ones.
  EXPECT_EQ(Files::Read(dataDir() + "/mine/Custom"), served);
  EXPECT_EQ(Key(0), 1);
}

TEST_F(PlayGameScript, RunsNoVersionCleanUpAndKeepsOtherManagersPacks) {
  Store(0);
  Store(1);
  AddScene("Menu", ManagerScene(type, urls, names, ""));
  Boot("Menu");
  // One handle is held by the base class and one by the variant. Both are filled before the first
  // step to see which of them the variant's start releases.
  AssetBundleManager::storedPack = world().System<Packs>().OpenFile(StoragePath(0));
  playGameScript::ownStoredPack = world().System<Packs>().OpenFile(StoragePath(1));
  ASSERT_TRUE(AssetBundleManager::storedPack);
  ASSERT_TRUE(playGameScript::ownStoredPack);
  // Passing false leaves the "updated" key unset, so a version clean-up would not be held back by
  // it; that the key is still absent afterwards shows none ran.
  BeforeStart(false, "3.8");
  EXPECT_TRUE(Files::Exists(StoragePath(0)));
  EXPECT_FALSE(prefs().HasKey("updated"));
  EXPECT_FALSE(log.Contains("updated to new version"));
  EXPECT_TRUE(AssetBundleManager::storedPack);
  EXPECT_FALSE(playGameScript::ownStoredPack);
  // The handle is static and outlives this test, so it is released here to keep the pack from
  // leaking into later ones.
  AssetBundleManager::storedPack.Unload();
}

struct ExactCase {
  const char* scenePath;
  bool opens;
};
void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.scenePath; }

class PlayGameScriptMatch : public PlayGameScript, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(PlayGameScriptMatch, ADownloadOpensOnlyTheSceneOfTheExactName) {
  Files::Bytes served = Serve(1, {GetParam().scenePath});
  Start();
  script().playGamePressed(1);
  ASSERT_TRUE(StepUntil([&] { return Files::Exists(StoragePath(1)); }));
  // The file can exist before the scene is opened. The extra steps let the right scene load, and
  // give a wrong match time to show itself.
  Settle();
  // The download is kept on disk even when its scene does not match; only the opening and the
  // preference key depend on the name.
  EXPECT_EQ(Files::Read(StoragePath(1)), served);
  if (GetParam().opens) {
    EXPECT_EQ(Scene(), "4_Colors");
    EXPECT_EQ(Key(1), 1);
  } else {
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_FALSE(PanelShown());
    // HasKey tells a key that was never written from a stored zero, which Key would read as 0 as
    // well.
    EXPECT_FALSE(prefs().HasKey("asset_1"));
  }
}

// The last two rows differ from the table's "4_Colors" in letter case alone, so a comparison that
// ignores case would fail them.
INSTANTIATE_TEST_SUITE_P(Cases, PlayGameScriptMatch,
                         ::testing::Values(ExactCase{"scenes/4_Colors.scene", true},
                                           ExactCase{"scenes/4_colors.scene", false},
                                           ExactCase{"scenes/4_COLORS.scene", false}),
                         [](const auto& p) { return test::CaseName(p.param.scenePath); });

TEST_F(PlayGameScript, TheDeleteButtonDeletesEveryMarkedPackAndReloadsTheScene) {
  for (int i = 0; i < 4; ++i) Store(i);
  AddScene("Menu", SceneWithDeleteButton());
  Boot("Menu");
  for (int i = 0; i < 4; ++i) prefs().SetInt(AssetBundleManager::PackKey(i), 1);
  BeforeStart(true, "3.8");
  // A Ref tests false once its object is destroyed. That is how the reload is proved further down,
  // since the scene is called "Menu" both before and after it.
  Ref<playGameScript> before = &script();
  // Calls the method by name with an integer argument, so a renamed or unregistered method shows
  // up as a failed expectation.
  auto mark = [&](const char* method, int i) {
    MethodArg a;
    a.kind = MethodArg::Kind::Int;
    a.i = i;
    EXPECT_TRUE(script().InvokeMethod(method, a)) << method;
  };
  mark("witchDel", 0);
  mark("witchDel", 2);
  mark("witchDel", 1);
  mark("witchNotDel", 1);
  // Marks on 0, 2 and 1, with 1 taken back, leave {1, 0, 1}. Pack 3 was never marked and has no
  // entry.
  EXPECT_EQ(script().deleteflag, (std::vector<int>{1, 0, 1}));

  world().FindPath("/DeleteButton")->GetComponent<Button>()->onClick.Invoke();
  // Checked before any step, so files and keys have to be gone by the time the click returns.
  for (int i : {0, 2}) {
    EXPECT_FALSE(Files::Exists(StoragePath(i))) << i;
    EXPECT_EQ(Key(i), 0) << i;
  }
  // Pack 1 was marked and then unmarked, pack 3 never marked; both must survive.
  for (int i : {1, 3}) {
    EXPECT_TRUE(Files::Exists(StoragePath(i))) << i;
    EXPECT_EQ(Key(i), 1) << i;
  }
  world().Step();
  world().Step();
  EXPECT_EQ(Scene(), "Menu");
  EXPECT_FALSE(before);
  EXPECT_TRUE(world().FindComponent<playGameScript>());
}

// Host255: a developer panel for one pack of fixed file names.
const char* kDevScene = R"({"objects": [
  {"name": "Dev", "components": [{"type": "Host255", "SaveAddress": "dev", "status": "/Canvas/Status",
                                  "buttonText": "/Canvas/Show/Label"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Status", "components": [{"type": "Text"}]},
    {"name": "Show", "children": [{"name": "Label", "components": [{"type": "Text", "text": "get"}]}]}]}]})";

// Boots its own small scene in place of the manager's. SaveAddress "dev" there is the folder in
// which the fixed names scene255 and Asset255 are expected.
class Host255Test : public PackManager {
 protected:
  void StartDev() {
    AddScene("Dev", kDevScene);
    Boot("Dev");
    world().Step();
  }
  Host255& dev() { return *world().FindComponent<Host255>(); }
  std::string Status() { return world().FindPath("/Canvas/Status")->GetComponent<Text>()->text; }
  std::string ButtonText() { return world().FindPath("/Canvas/Show/Label")->GetComponent<Text>()->text; }
  // Puts a pack on the server under a free file name, where the inherited Serve is tied to the
  // names in the table.
  Files::Bytes ServeAs(const std::string& file, const Files::Bytes& bytes) {
    EXPECT_TRUE(Files::WriteAtomic(server.packsDir() + "/" + file, bytes));
    return bytes;
  }
};

TEST_F(Host255Test, ADownloadOnlyStoresAndTheStoredScenePackThenLoadsItsScenes) {
  Files::Bytes served = ServeAs("dev.pack", test::ScenePack("dev", {"scenes/4_Colors.scene"}));
  StartDev();
  dev().Loader_Scene(server.Url("/packs/dev.pack"));
  EXPECT_EQ(Status(), "downlaoding ...");
  Settle();
  EXPECT_EQ(Status(), "downlaod completed");
  EXPECT_EQ(ButtonText(), "show");
  EXPECT_EQ(Files::Read(dataDir() + "/dev/scene255"), served);
  // The first call stops at storing: no pack is loaded and the scene has not changed.
  EXPECT_TRUE(world().System<Packs>().Loaded().empty());
  EXPECT_EQ(Scene(), "Dev");

  // The same call now finds the stored file. No running transfer right after it shows that the
  // pack comes from disk.
  dev().Loader_Scene(server.Url("/packs/dev.pack"));
  EXPECT_EQ(world().System<Http>().runningCount(), 0u);
  world().Step();
  EXPECT_EQ(Scene(), "4_Colors");
  EXPECT_TRUE(world().FindPath("/From_4_Colors"));
}

TEST_F(Host255Test, AStoredAssetPackIsCopiedIntoTheRunningScene) {
  Files::Bytes pack = test::BuildPack(
      "props", {{"scenes/Props.scene", test::Bytes(R"({"objects": [{"name": "Tree"}, {"name": "Cloud"}]})")}});
  ASSERT_TRUE(Files::MakeDirectories(dataDir() + "/dev"));
  // Stored beforehand, so Loader_Assets has no need of its address; the server's log is searched
  // at the end to confirm it was never requested.
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/dev/Asset255", pack));
  StartDev();
  dev().Loader_Assets(server.Url("/packs/unused.pack"));
  EXPECT_TRUE(log.Contains("ObjectName= Tree"));
  EXPECT_TRUE(log.Contains("ObjectName= Cloud"));
  world().Step();
  EXPECT_EQ(Scene(), "Dev");
  EXPECT_TRUE(world().FindPath("/Tree"));
  EXPECT_TRUE(world().FindPath("/Cloud"));
  // The panel's own object is still there, so the pack's objects were added to the scene and did
  // not replace it.
  EXPECT_TRUE(world().FindPath("/Dev"));
  EXPECT_EQ(server.Log().find("unused.pack"), std::string::npos);
}

TEST_F(Host255Test, AFailedDownloadSaysSoAndStoresNothing) {
  StartDev();
  dev().Loader_Assets(server.Url("/fault/500"));
  Settle();
  EXPECT_EQ(Status(), "net error cant download");
  EXPECT_EQ(ButtonText(), "get");
  EXPECT_TRUE(log.Contains("HTTP status 500"));
  EXPECT_FALSE(Files::Exists(dataDir() + "/dev/Asset255"));
  // A partly received file must not stay behind either.
  EXPECT_FALSE(Files::Exists(dataDir() + "/dev/Asset255.part"));
}

TEST_F(Host255Test, DeleteRemovesFilesInTheDataDirectoryOnly) {
  kudak::testing::TempDir outside;
  const std::string keep = outside / "keep.txt";
  ASSERT_TRUE(Files::WriteAtomic(keep, std::string("keep")));
  const std::string name = outside.path().substr(outside.path().rfind('/') + 1);
  ASSERT_TRUE(Files::MakeDirectories(dataDir() + "/dev"));
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/dev/scene255", std::string("x")));
  StartDev();
  for (const std::string& bad : {"../" + name + "/keep.txt", "dev/../../" + name + "/keep.txt", keep}) {
    // Cleared for each path, otherwise the first refusal in the log would satisfy the check for
    // the rest.
    log.Clear();
    dev().Delete(bad);
    EXPECT_TRUE(Files::Exists(keep)) << bad;
    EXPECT_TRUE(log.Contains("Cant delete")) << bad;
  }
  // A path relative to the data directory is accepted, so the refusals above are not simply Delete
  // failing on everything.
  dev().Delete("dev/scene255");
  EXPECT_FALSE(Files::Exists(dataDir() + "/dev/scene255"));
  EXPECT_TRUE(log.Contains("Deleted "));
}

}  // namespace
}  // namespace kudak

/*
 * Runs the pack manager end to end against a local server: a test puts packs on the server or into
 * storage, starts a menu scene, presses a choice with playGamePressed and checks the panel, log,
 * stored file, preference key and current scene. Two flags carry the state between steps:
 * loadingStart is set while a transfer runs, and waitforInternet after a failed one, which a later
 * focus event reads to try again. Server content, urls and names are set up before the scene
 * starts. After a press a test steps until a condition holds, or calls Settle, before it looks at
 * the outcome. Parameterised suites send tables of scene names, versions, sizes and faults down
 * the same path.
 */
#include "content/asset_bundle_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "content/pack_manager_fixture.h"
#include "platform/io/settings.h"
#include "support/few_descriptors.h"
#include "support/case_name.h"
#include "throttling_proxy.h"

namespace kudak {
namespace {

using test::Bytes;
using test::ManagerScene;
using test::NumbersMenuProbe;
using test::PackManager;

// The failed attempt leaves waitforInternet set, and the later focus event starts pack 1 again
// from it without a second press. Both halves are checked here: what a failure leaves behind, and
// that the retry ends like a normal download.
TEST_F(PackManager, FirstChoiceWithoutAConnectionWaitsForTheInternetAndRetriesOnAFocusChange) {
  PointAt(ClosedServer());
  // The pack is on the working server from the start, though the manager is pointed at the closed
  // one. The bytes are kept to compare the stored file with later.
  Files::Bytes served = Serve(1);
  Start();
  manager().playGamePressed(1);
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(log.Contains("file dont exist"));
  Settle();
  EXPECT_EQ(SizeLine().text, "please check your internet");
  EXPECT_EQ(SizeLine().color, Color::Red());
  EXPECT_TRUE(manager().waitforInternet);
  EXPECT_FALSE(manager().loadingStart);
  EXPECT_TRUE(log.Contains("Error While Getting Length: "));
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(FailureShown());
  EXPECT_FALSE(Files::Exists(StoragePath(1)));
  EXPECT_FALSE(Files::Exists(StoragePath(1) + ".part"));
  EXPECT_EQ(Key(1), 0);
  EXPECT_EQ(Scene(), "Menu");

  // The connection is back; leaving the app and returning tries again.
  world().System<Settings>().packServer = server.Url("/packs");
  // The server address has to be changed before this event, because the new attempt starts inside
  // it: the failure message is already gone on the next line, with no step in between.
  Run("focus false");
  EXPECT_FALSE(FailureShown());  // a new attempt, without the last one's words
  ASSERT_TRUE(StepUntil([&] { return Scene() == "4_Colors"; }));
  EXPECT_TRUE(world().FindPath("/From_4_Colors"));
  EXPECT_EQ(Files::Read(StoragePath(1)), served);
  EXPECT_FALSE(Files::Exists(StoragePath(1) + ".part"));
  EXPECT_EQ(Key(1), 1);
  EXPECT_TRUE(server.WaitForLog("GET /packs/4_Colors.pack"));
  // One entry, not two: the first attempt went to the closed port and never reached this server.
  EXPECT_EQ(Downloads(), std::vector<int>{1});
}

TEST_F(PackManager, WhileDownloadingTheBarAndPercentFollowTheProgress) {
  // A pack large enough to take several frames on loopback.
  test::PackFiles files = {{"scenes/4_Colors.scene", test::MarkerScene("scenes/4_Colors.scene")},
                           {"voices/long.wav", Files::Bytes(size_t{8} << 20, 'k')}};
  ServeRaw(1, test::BuildPack("colors", files));
  Start();
  manager().playGamePressed(1);
  Slider& bar = *world().FindPath("/Canvas/Download/Bar")->GetComponent<Slider>();
  Text& percent = *world().FindPath("/Canvas/Download/Percent")->GetComponent<Text>();
  int shownFrames = 0;
  float last = 0;
  ASSERT_TRUE(StepUntil([&] {
    // This test comes before the bar is read. bar and percent refer to components of the menu,
    // which is gone once the pack's scene has opened.
    if (Scene() == "4_Colors") return true;
    if (manager().loadingStart) {
      ++shownFrames;
      // Equal values are allowed, since a frame may pass without new bytes. What may not happen is
      // the bar moving back.
      EXPECT_GE(bar.value, last);
      EXPECT_LE(bar.value, 1.0f);
      EXPECT_EQ(percent.text, AssetBundleManager::PercentText(bar.value));
      last = bar.value;
    }
    return false;
  }, 60));
  // Without this the test would also pass if loadingStart was never seen set, and the checks
  // inside the loop never ran.
  EXPECT_GT(shownFrames, 0);
  EXPECT_EQ(Key(1), 1);
}

// Focus events retry only what has failed. Nothing was pressed here, so waitforInternet was never
// set and both events have to pass without a request, although the server could deliver pack 1.
TEST_F(PackManager, AFocusChangeWithoutAFailedAttemptDownloadsNothing) {
  Serve(1);
  Start();
  Run("focus false");
  Run("focus true");
  Settle();
  EXPECT_TRUE(Downloads().empty());
  EXPECT_FALSE(PanelShown());
}

struct SceneMatch {
  const char* scenePath;  // the downloaded pack's one scene; the table asks for "4_Colors"
  bool opens;
};
// GoogleTest finds this overload by its argument types and prints it for a failing case, instead
// of the raw bytes of the struct.
void PrintTo(const SceneMatch& c, std::ostream* os) { *os << c.scenePath << (c.opens ? " opens" : " stays"); }

class PackManagerMatch : public PackManager, public ::testing::WithParamInterface<SceneMatch> {};

// The match is between the file name without folder and extension and the whole name in the table.
// So 4_COLORS opens, 4_Colors_2 does not although it begins the same, and a folder called 4_Colors
// does not count either.
TEST_P(PackManagerMatch, ADownloadOpensTheSceneNamedInTheTableIgnoringCase) {
  const SceneMatch& c = GetParam();
  Files::Bytes served = Serve(1, {c.scenePath});
  Start();
  manager().playGamePressed(1);
  // For "scenes/4_Colors.scene" the slash is at 6 and the name starts at 7. For "4_colors.scene"
  // rfind returns npos, and npos + 1 wraps to 0, so the whole text is kept.
  std::string stem = std::string(c.scenePath).substr(std::string(c.scenePath).rfind('/') + 1);
  stem = stem.substr(0, stem.rfind('.'));
  if (c.opens) {
    // The opened scene carries the pack's own spelling, for example 4_COLORS, not the spelling of
    // the table.
    ASSERT_TRUE(StepUntil([&] { return Scene() == stem; }));
    EXPECT_TRUE(world().FindPath("/From_" + stem));
    EXPECT_EQ(Key(1), 1);
  } else {
    // A pack without a matching scene is still a valid download, so its file is stored. The file
    // can appear before the manager has finished with it, which is why Settle follows before the
    // rest is checked.
    ASSERT_TRUE(StepUntil([&] { return Files::Exists(StoragePath(1)); }));
    Settle();
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(manager().loadingStart);
    EXPECT_FALSE(manager().waitforInternet);
    EXPECT_EQ(Key(1), 0);
    // Key reads 0 for a missing key as well as for a stored zero. This shows that no key was
    // written at all.
    EXPECT_FALSE(prefs().HasKey("asset_1"));
  }
  EXPECT_EQ(Files::Read(StoragePath(1)), served);
}

// The paths go through CaseName because GoogleTest accepts only letters, digits and underscores in
// test names, and they contain slashes and dots.
INSTANTIATE_TEST_SUITE_P(Cases, PackManagerMatch,
                         ::testing::Values(SceneMatch{"scenes/4_Colors.scene", true},
                                           SceneMatch{"scenes/4_COLORS.scene", true},
                                           SceneMatch{"4_colors.scene", true},
                                           SceneMatch{"scenes/Colors.scene", false},
                                           SceneMatch{"scenes/4_Colors_2.scene", false},
                                           SceneMatch{"scenes/4_Colors/Board.scene", false}),
                         [](const auto& p) { return test::CaseName(p.param.scenePath); });

// The file in storage decides which way a press goes, not the key. Opening a stored pack happens
// within the press, so the log and the key can be checked before any step.
TEST_F(PackManager, AStoredPackOpensAtOnceAndSetsItsKeyEvenWhenItWasZero) {
  Store(1);
  Start();
  // A zero that contradicts the stored file: the press has to open the pack all the same and put
  // the key right.
  prefs().SetInt("asset_1", 0);
  manager().playGamePressed(1);
  EXPECT_TRUE(log.Contains("file exist"));
  EXPECT_TRUE(log.Contains("scene255= scenes/4_Colors.scene"));
  EXPECT_EQ(Key(1), 1);
  EXPECT_EQ(world().System<Http>().runningCount(), 0u);
  EXPECT_FALSE(PanelShown());
  // The press only asks for the scene; the change itself takes place in the next step.
  world().Step();
  EXPECT_EQ(Scene(), "4_Colors");
  EXPECT_TRUE(world().FindPath("/From_4_Colors"));
  // runningCount shows only that no request is under way at that moment. The server's log shows
  // that none for this pack was made earlier either.
  EXPECT_EQ(server.Log().find("4_Colors.pack"), std::string::npos);
}

TEST_F(PackManager, BtnMainOpensTheRememberedPackAndBtnDeleteRemovesOneAndReloads) {
  Store(1);
  Store(2);
  Start();
  prefs().SetInt("asset_1", 1);
  // The reloaded scene has the same name, so the name proves nothing. This reference turns false
  // when the object it points to is destroyed, which does prove the reload.
  Ref<AssetBundleManager> before = &manager();
  MethodArg one;
  // The call goes by method name, so the argument has to state its kind as well as its value: kind
  // Int, value 1 for pack 1.
  one.kind = MethodArg::Kind::Int;
  one.i = 1;
  ASSERT_TRUE(manager().InvokeMethod("btnDelete", one));  // as a scene's button calls it
  EXPECT_FALSE(Files::Exists(StoragePath(1)));
  EXPECT_EQ(Key(1), 0);
  EXPECT_TRUE(log.Contains("asset_1 deleted!!"));
  EXPECT_TRUE(Files::Exists(StoragePath(2)));
  world().Step();
  EXPECT_EQ(Scene(), "Menu");
  EXPECT_FALSE(before);  // a fresh copy of the scene

  // manager() is asked for again, because the one from before the reload no longer exists. btnMain
  // takes the pack to open from witchfile, here 2, whose file the deletion of pack 1 left alone.
  manager().witchfile = 2;
  manager().btnMain();
  world().Step();
  EXPECT_EQ(Scene(), "2_Shapes");
  EXPECT_EQ(world().System<Http>().runningCount(), 0u);
}

// The press that finds the damage only clears up: it deletes the file and sets the key to 0, but
// starts no download. It takes a second press to fetch the pack, since that one finds no file.
TEST_F(PackManager, ADamagedStoredPackIsRemovedItsKeyClearedAndTheNextChoiceDownloadsIt) {
  ASSERT_TRUE(Files::MakeDirectories(dataDir() + "/packs"));
  ASSERT_TRUE(Files::WriteAtomic(StoragePath(1), std::string("not a pack at all")));
  Serve(1);
  Start();
  // Set to 1 so that the change to 0 can be seen; an unset key would read 0 anyway.
  prefs().SetInt("asset_1", 1);
  manager().playGamePressed(1);
  EXPECT_TRUE(log.Contains("file exist"));
  EXPECT_TRUE(log.Contains("the stored pack 1 could not be opened"));
  EXPECT_TRUE(log.Contains("asset_1 deleted!!"));
  EXPECT_FALSE(Files::Exists(StoragePath(1)));
  EXPECT_EQ(Key(1), 0);
  world().Step();
  EXPECT_EQ(Scene(), "Menu");

  manager().playGamePressed(1);
  ASSERT_TRUE(StepUntil([&] { return Scene() == "4_Colors"; }));
  EXPECT_EQ(Key(1), 1);
}

// A pack naming one of the app's own scenes (the parents' area, behind its
// gate) opens nothing, stored or downloaded: it is refused as damaged, with
// a log line, and the menu stays.
TEST_F(PackManager, APackNamingAnAppSceneOpensNothingStoredOrDownloaded) {
  ASSERT_TRUE(Files::MakeDirectories(assetDir() + "/scenes"));
  // Having this file among the app's assets is what makes scenes/Parents.scene one of the app's
  // own scenes.
  ASSERT_TRUE(Files::WriteAtomic(assetDir() + "/scenes/Parents.scene", std::string(R"({"objects": [{"name": "Gated"}]})")));
  // The first scene alone would open as usual. Together with the second it shows that the whole
  // pack is refused, not just the scene that clashes.
  const std::vector<std::string> scenes = {"scenes/4_Colors.scene", "scenes/Parents.scene"};
  Store(1, scenes);
  Serve(1, scenes);
  Start();
  prefs().SetInt("asset_1", 1);
  manager().playGamePressed(1);
  EXPECT_TRUE(log.Contains("'scenes/Parents.scene' is one of the app's own scenes"));
  // An accepted stored pack logs this text with its scene, so its absence means that the refusal
  // came before any scene was handed on.
  EXPECT_FALSE(log.Contains("scene255="));
  EXPECT_FALSE(Files::Exists(StoragePath(1)));
  EXPECT_EQ(Key(1), 0);
  world().Step();
  EXPECT_EQ(Scene(), "Menu");

  // The next choice downloads it, and the download is refused the same way.
  manager().playGamePressed(1);
  Settle();
  EXPECT_EQ(Downloads(), std::vector<int>{1});
  // The log names a .tmp file: a download is checked under a temporary name, so a refused one
  // never appears at the storage path.
  EXPECT_TRUE(log.Contains(".tmp not loaded: its scene 'scenes/Parents.scene' is one of the app's own scenes"));
  EXPECT_FALSE(Files::Exists(StoragePath(1)));
  EXPECT_EQ(Key(1), 0);
  EXPECT_EQ(Scene(), "Menu");
  // Gated is the object in the app's own scene written above. It must not turn up by way of the
  // pack.
  EXPECT_FALSE(world().FindPath("/Gated"));
  EXPECT_TRUE(FailureShown());
}

// A stored pack that cannot be opened just now is not damaged: the file
// and its key stay, and the next choice opens it.
struct PassingFailure {
  const char* name;
  // How many more files the process can open during the press. With 0 the pack file itself cannot
  // be opened; with 1 the file opens, but a hashing thread finds no descriptor left.
  int spareDescriptors;
};
void PrintTo(const PassingFailure& c, std::ostream* os) { *os << c.name; }

class PackManagerPassingFailure : public PackManager, public ::testing::WithParamInterface<PassingFailure> {};

TEST_P(PackManagerPassingFailure, KeepsTheStoredPackAndItsKey) {
  // Large enough that opening hashes it on several threads, each with a
  // descriptor of its own.
  test::PackFiles files = {{"scenes/4_Colors.scene", test::MarkerScene("scenes/4_Colors.scene")}};
  for (const char* big : {"pictures/a.png", "pictures/b.png", "pictures/c.png"})
    files.push_back({big, Files::Bytes(size_t{2} << 20, 'p')});
  const Files::Bytes stored = test::BuildPack("colors", files);
  ASSERT_TRUE(Files::MakeDirectories(dataDir() + "/packs"));
  ASSERT_TRUE(Files::WriteAtomic(StoragePath(1), stored));
  Start();
  prefs().SetInt("asset_1", 1);
  // A whole copy opens before the trouble (which spares the sanitizers'
  // first checks of these types, which need descriptors of their own).
  // A copy: the stored file itself, once checked, would not be hashed again.
  const std::string copy = dataDir() + "/packs/copy.pack";
  ASSERT_TRUE(Files::WriteAtomic(copy, stored));
  PackHandle before = world().System<Packs>().OpenFile(copy);
  ASSERT_TRUE(before);
  // Unloaded again, so that this copy with the same scenes is not still loaded when the stored
  // pack is tried.
  before.Unload();
  {
    // The shortage is held to this block and covers only the press. The checks after it read files
    // again and need descriptors themselves.
    test::FewDescriptors few(GetParam().spareDescriptors);
    ASSERT_TRUE(few.ok());
    manager().playGamePressed(1);
  }
  EXPECT_TRUE(log.Contains("the stored pack 1 could not be opened"));
  // This line tells the two kinds of failure apart: a damaged pack is logged as deleted as well, a
  // pack that merely could not be opened is not.
  EXPECT_FALSE(log.Contains("asset_1 deleted!!"));
  EXPECT_EQ(Files::Read(StoragePath(1)), stored);
  EXPECT_EQ(Key(1), 1);
  world().Step();
  EXPECT_EQ(Scene(), "Menu");

  manager().playGamePressed(1);
  world().Step();
  EXPECT_EQ(Scene(), "4_Colors");
  // Opened from storage: the file that was kept was enough, and no download was started to replace
  // it.
  EXPECT_EQ(world().System<Http>().runningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackManagerPassingFailure,
                         ::testing::Values(PassingFailure{"NoDescriptorForTheFile", 0},
                                           PassingFailure{"NoDescriptorForAHashingThread", 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PackManager, ThePackOfAnotherGameStillLoadedIsNotTakenForTheNextOne) {
  // Pack 1's download holds no scene of its game: stored, not opened, and
  // still loaded when the child chooses pack 2.
  Serve(1, {"scenes/Colors.scene"});
  Files::Bytes shapes = Serve(2);
  Start();
  manager().playGamePressed(1);
  ASSERT_TRUE(StepUntil([&] { return Files::Exists(StoragePath(1)); }));
  Settle();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Scene(), "Menu");

  manager().playGamePressed(2);
  // The panel shows that the press went the way of a download. Had the pack that is still loaded
  // been taken for number 2, there would be nothing to fetch.
  EXPECT_TRUE(PanelShown());
  ASSERT_TRUE(StepUntil([&] { return Scene() == "2_Shapes"; }));
  EXPECT_TRUE(world().FindPath("/From_2_Shapes"));
  EXPECT_EQ(Files::Read(StoragePath(2)), shapes);
  EXPECT_EQ(Key(2), 1);
  EXPECT_TRUE(server.WaitForLog("GET /packs/2_Shapes.pack"));
  // Each pack was fetched once, in the order of the presses.
  EXPECT_EQ(Downloads(), (std::vector<int>{1, 2}));
}

// A transfer that runs without end, for what happens while it runs.
class PackManagerRunning : public PackManager {
 protected:
  // Brings the manager to the middle of a transfer: the size is known and shown, the body never
  // finishes. The address has to be in urls before Start, which sets up the scene from that table.
  void StartStalled() {
    urls[1] = server.Url("/fault/stall");
    Start();
    manager().playGamePressed(1);
    ASSERT_TRUE(StepUntil([&] { return SizeLine().text.starts_with("file size"); }));
    ASSERT_TRUE(manager().Downloading());
    ASSERT_TRUE(manager().loadingStart);
  }
};

TEST_F(PackManagerRunning, AFocusChangeDuringTheDownloadLetsItRun) {
  StartStalled();
  // As a failed size query leaves it while the transfer goes on.
  manager().waitforInternet = true;
  // The count is compared before and after, not with zero, so that errors from the way here do not
  // matter.
  const size_t errors = Errors();
  Run("focus false");
  Run("focus true");
  // A second transfer started by mistake would have these five steps to show itself, and
  // runningCount would then read 2.
  for (int i = 0; i < 5; ++i) world().Step();
  EXPECT_TRUE(manager().Downloading());
  EXPECT_EQ(world().System<Http>().runningCount(), 1u);
  EXPECT_EQ(Errors(), errors);
  EXPECT_TRUE(log.Contains("a download is running"));
  EXPECT_TRUE(PanelShown());
}

TEST_F(PackManagerRunning, CancellingEndsTheTransferHidesThePanelAndWritesNothing) {
  StartStalled();
  const size_t errors = Errors();
  // Cancelling works at once: the panel and the flags are checked before any step is made.
  manager().CancelDownload();
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(manager().Downloading());
  EXPECT_FALSE(manager().loadingStart);
  EXPECT_FALSE(manager().waitforInternet);
  // Gives late callbacks of the ended transfer time to arrive. They must neither log an error nor
  // write a file.
  Settle();
  EXPECT_EQ(Errors(), errors);
  EXPECT_FALSE(Files::Exists(StoragePath(1)));
  EXPECT_FALSE(Files::Exists(StoragePath(1) + ".part"));
  EXPECT_EQ(Key(1), 0);
  // Cancelled is not failed: a focus change starts nothing.
  Run("focus false");
  EXPECT_EQ(world().System<Http>().runningCount(), 0u);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Scene(), "Menu");
}

TEST_F(PackManager, CancellingAFailedAttemptEndsItsRetry) {
  PointAt(ClosedServer());
  Start();
  manager().playGamePressed(1);
  Settle();
  // Asserted, not just expected: unless the attempt has failed and is waiting, cancelling its
  // retry would prove nothing.
  ASSERT_TRUE(manager().waitforInternet);
  ASSERT_TRUE(FailureShown());
  MethodArg none;
  ASSERT_TRUE(manager().InvokeMethod("CancelDownload", none));  // as the panel's close button calls it
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(manager().waitforInternet);
  // This event would start a new attempt if waitforInternet were still set, as after any failure.
  // The panel staying hidden shows that cancelling cleared the retry as well.
  Run("focus false");
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(world().System<Http>().runningCount(), 0u);
}

// In this mode the index picks the method: 0 calls balloons, 1 cards and 2 bubbles. Index 3 has no
// method, so nothing is called for it, yet its pack is opened and its key set like the others.
TEST_F(PackManager, SubMenuModeHandsEachSceneToTheNumbersMenuByIndex) {
  names = {"Balloons", "Cards", "Bubbles", "Extra"};
  for (int i = 0; i < 4; ++i) Store(i);
  Start(R"("isSubMenu": true, "mySubMenu": "/NumbersMenu")");
  auto& probe = *world().FindComponent<NumbersMenuProbe>();
  // No step is made between the presses, so each scene has to be handed over within its own press.
  for (int i = 0; i < 4; ++i) manager().playGamePressed(i);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"balloons scenes/Balloons.scene", "cards scenes/Cards.scene",
                                                   "bubbles scenes/Bubbles.scene"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Key(i), 1) << i;
  world().Step();
  // The manager only hands the scenes on. With the probe in place of a real numbers menu, the menu
  // has to stay.
  EXPECT_EQ(Scene(), "Menu");

  // The same pack a second time is already loaded: logged, and the stored
  // file and its key stay.
  manager().playGamePressed(0);
  EXPECT_TRUE(log.Contains("already loaded"));
  // Still three: the second press on pack 0 adds no call.
  EXPECT_EQ(probe.calls.size(), 3u);
  EXPECT_TRUE(Files::Exists(StoragePath(0)));
  EXPECT_EQ(Key(0), 1);
}

// Right after its download a pack's scene goes the same way: the numbers
// menu opens it under its cover.
TEST_F(PackManager, SubMenuModeHandsADownloadedSceneToTheNumbersMenuToo) {
  names = {"Balloons", "Cards", "Bubbles", "Extra"};
  urls = {"Balloons.pack", "Cards.pack", "Bubbles.pack", "Extra.pack"};
  Serve(2);
  Start(R"("isSubMenu": true, "mySubMenu": "/NumbersMenu")");
  manager().playGamePressed(2);
  Settle();
  ASSERT_EQ(Scene(), "Menu") << "the numbers menu opens it, not the manager";
  // A downloaded scene is handed over by its bare name, Bubbles, while a stored one comes with its
  // path in the pack, scenes/Bubbles.scene. Whoever receives it has to accept both forms.
  EXPECT_EQ(world().FindComponent<NumbersMenuProbe>()->calls, std::vector<std::string>{"bubbles Bubbles"});
  EXPECT_EQ(Key(2), 1);
}

// The manager opens nothing itself: a scene of a stored pack and of a
// fresh download is reported ready alike, and without a listener it stays
// unopened, with a log line.
struct ReadyCase {
  const char* name;
  bool stored;      // else downloaded
  bool listener;    // the scene has a controller that opens what is ready
  // The text given to the listener: the path inside the pack for a stored pack, the table's name
  // for a downloaded one.
  const char* report;
};
void PrintTo(const ReadyCase& c, std::ostream* os) { *os << c.name; }

class PackManagerReady : public PackManager, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(PackManagerReady, ReportsTheSceneAndLeavesOpeningToItsListener) {
  const ReadyCase& c = GetParam();
  if (c.stored) Store(1);
  else Serve(1);
  // Put together by hand instead of with Start, because the opener may have to be taken out before
  // the scene is added.
  std::string scene = ManagerScene(type, urls, names, "");
  if (!c.listener) {
    // Has to match the text from ManagerScene exactly, with its trailing comma. If it is not
    // found, find returns npos and erase throws std::out_of_range.
    const std::string opener = R"({"name": "Opener", "components": [{"type": "PackSceneOpener"}]},)";
    scene.erase(scene.find(opener), opener.size());
  }
  AddScene("Menu", scene);
  Boot("Menu");
  // With true the clean-up for versions above 3.7 leaves the pack stored above in place. The
  // clean-up tests further down pass false to let it run.
  BeforeStart(true, "3.8");
  std::vector<std::string> reports;
  Subscription recorder;
  // The recorder is a listener itself, so adding it in the other cases would hide the very thing
  // they check.
  if (c.listener)
    recorder = manager().sceneReady.Add([&](int i, const std::string& s) { reports.push_back(std::to_string(i) + " " + s); });
  manager().playGamePressed(1);
  Settle();
  EXPECT_EQ(Key(1), 1);
  if (!c.listener) {
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_TRUE(log.Contains(std::string("the scene ") + c.report + " of pack 1 is ready, but nothing here opens it"));
    return;
  }
  EXPECT_EQ(reports, std::vector<std::string>{std::string("1 ") + c.report});
  EXPECT_EQ(Scene(), "4_Colors");
}

INSTANTIATE_TEST_SUITE_P(Paths, PackManagerReady,
                         ::testing::Values(ReadyCase{"Stored", true, true, "scenes/4_Colors.scene"},
                                           ReadyCase{"Downloaded", false, true, "4_Colors"},
                                           ReadyCase{"StoredWithoutListener", true, false, "scenes/4_Colors.scene"},
                                           ReadyCase{"DownloadedWithoutListener", false, false, "4_Colors"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct CleanUpCase {
  const char* version;
  bool cleans;
};
void PrintTo(const CleanUpCase& c, std::ostream* os) { *os << "version '" << c.version << "'"; }

class PackManagerCleanUp : public PackManager, public ::testing::WithParamInterface<CleanUpCase> {};

// The version is compared as a decimal number, not part by part: 3.71 and 10 are above 3.7, while
// 3.70 equals it and deletes nothing. Text that is no number, such as 3.8b or an empty version,
// deletes nothing either.
TEST_P(PackManagerCleanUp, AboveThreeSevenDeletesEveryStoredPackOnce) {
  const CleanUpCase& c = GetParam();
  for (int i = 0; i < 4; ++i) Store(i);
  AddScene("Menu", ManagerScene(type, urls, names, ""));
  Boot("Menu");
  // Set before BeforeStart, so that the clean-up has keys to clear and the cases that keep the
  // packs have keys to keep.
  for (int i = 0; i < 4; ++i) prefs().SetInt(AssetBundleManager::PackKey(i), 1);
  BeforeStart(false, c.version);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Files::Exists(StoragePath(i)), !c.cleans) << i;
    EXPECT_EQ(Key(i), c.cleans ? 0 : 1) << i;
    EXPECT_EQ(log.Contains("Deleted " + StoragePath(i)), c.cleans) << i;
  }
  EXPECT_EQ(prefs().GetInt("updated"), c.cleans ? 1 : 0);
  EXPECT_EQ(log.Contains("updated to new version"), c.cleans);
  if (!c.cleans) return;

  // Later starts, this version or a newer one, delete nothing.
  for (int i = 0; i < 4; ++i) Store(i);
  // Both versions are above 3.7, so by the version alone the packs would go. What keeps them is
  // the "updated" entry, which survives the restart.
  for (const char* later : {"3.8", "4.5"}) {
    // Emptied so that the message of the first clean-up cannot be taken for a new one below.
    log.Clear();
    Run("restart");
    for (int i = 0; i < 4; ++i) prefs().SetInt(AssetBundleManager::PackKey(i), 1);
    BeforeStart(false, later);
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(Files::Exists(StoragePath(i))) << later << " " << i;
      EXPECT_EQ(Key(i), 1) << later << " " << i;
    }
    EXPECT_FALSE(log.Contains("updated to new version")) << later;
  }
}

// The v gives even the empty version a name with a letter in it, as GoogleTest refuses empty test
// names.
INSTANTIATE_TEST_SUITE_P(Versions, PackManagerCleanUp,
                         ::testing::Values(CleanUpCase{"3.8", true}, CleanUpCase{"3.71", true},
                                           CleanUpCase{"10", true}, CleanUpCase{"3.7", false},
                                           CleanUpCase{"3.70", false}, CleanUpCase{"2.9", false},
                                           CleanUpCase{"3.8b", false}, CleanUpCase{"", false}),
                         [](const auto& p) { return "v" + test::CaseName(p.param.version); });

// If the leading 3.9 were accepted it would be above 3.7 and delete the pack. The version is
// refused as a whole instead, and "updated" is not written, so the clean-up is not counted as
// done.
TEST_F(PackManager, AVersionThatIsNoNumberStopsTheCleanUpWithAnError) {
  Store(0);
  AddScene("Menu", ManagerScene(type, urls, names, ""));
  Boot("Menu");
  BeforeStart(false, "3.9-beta");
  EXPECT_TRUE(log.Contains("is not a decimal number"));
  EXPECT_TRUE(Files::Exists(StoragePath(0)));
  EXPECT_FALSE(prefs().HasKey("updated"));
}

TEST_F(PackManager, AFreshInstallOnlyRecordsTheCleanUp) {
  AddScene("Menu", ManagerScene(type, urls, names, ""));
  Boot("Menu");
  BeforeStart(false, "3.8");
  EXPECT_EQ(prefs().GetInt("updated"), 1);
  // One line for each of the four packs in the table. A missing file does not stop the loop, and
  // the clean-up is recorded as done all the same.
  EXPECT_EQ(log.Count("Cant delete"), 4u);
  EXPECT_FALSE(log.Contains("Deleted "));
  // Clearing a pack that was never there must not leave a key behind, not even one with the value
  // 0.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(prefs().HasKey(AssetBundleManager::PackKey(i))) << i;
}

struct DownloadAllCase {
  int start;
  // Pack indexes in the order in which the server was asked for them, repeats included.
  std::vector<int> fetched;
};
void PrintTo(const DownloadAllCase& c, std::ostream* os) { *os << "from " << c.start; }

class PackManagerDownloadAll : public PackManager, public ::testing::WithParamInterface<DownloadAllCase> {};

// The chosen pack comes first, then the run from 1 to the last, whatever was chosen. Starting at 1
// therefore fetches pack 1 twice, and starting at 2 gives 2, 1, 2, 3 and never fetches pack 0.
TEST_P(PackManagerDownloadAll, FetchesTheFirstThenFromOneToTheLastAndOpensNothing) {
  const DownloadAllCase& c = GetParam();
  std::vector<Files::Bytes> served;
  for (int i = 0; i < 4; ++i) served.push_back(Serve(i));
  Start(R"("DownloadAll": true)");
  manager().playGamePressed(c.start);
  EXPECT_TRUE(PanelShown());
  ASSERT_TRUE(StepUntil([&] { return log.Contains("after download all ..."); }, 60));
  // Waits until the request for the last pack is in the server's log before the list of downloads
  // is compared.
  EXPECT_TRUE(server.WaitForLog("GET /packs/" + names[3] + ".pack"));
  EXPECT_EQ(Downloads(), c.fetched);
  for (int i = 0; i < 4; ++i) {
    bool fetched = std::find(c.fetched.begin(), c.fetched.end(), i) != c.fetched.end();
    if (fetched) EXPECT_EQ(Files::Read(StoragePath(i)), served[static_cast<size_t>(i)]) << i;
    else EXPECT_FALSE(Files::Exists(StoragePath(i))) << i;
    // Storing a pack this way sets no key. In the other tests the key is set when a pack is
    // opened, and nothing is opened here.
    EXPECT_FALSE(prefs().HasKey(AssetBundleManager::PackKey(i))) << i;
  }
  EXPECT_EQ(Scene(), "Menu");
  EXPECT_FALSE(manager().loadingStart);
  EXPECT_FALSE(manager().waitforInternet);
  const std::string message = "ﺪﺷ ﺩﻮﻠﻧﺍﺩ ﺎﻫ ﯼﺯﺎﺑ ﻪﻤﻫ ! ﮏﯾﺮﺒﺗ\n... ﯼﺯﺎﺳ ﻩﺩﺎﻣﺍ ﻝﺎﺣ ﺭﺩ";
  EXPECT_EQ(SizeLine().text, message);
  // The final message stays for about three seconds: at 2.9 the panel is still there, at 2.9 + 0.2
  // = 3.1 it is gone.
  world().Advance(2.9);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(SizeLine().text, message);
  world().Advance(0.2);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Scene(), "Menu");
}

INSTANTIATE_TEST_SUITE_P(Starts, PackManagerDownloadAll,
                         ::testing::Values(DownloadAllCase{0, {0, 1, 2, 3}}, DownloadAllCase{1, {1, 1, 2, 3}},
                                           DownloadAllCase{2, {2, 1, 2, 3}}),
                         [](const auto& p) { return "From" + std::to_string(p.param.start); });

// The last pack has an address but no name, so a run over the whole table cannot be completed.
// That is found out before anything starts: pack 0 is in the table and was the one pressed, yet no
// request is made and the panel stays hidden.
TEST_F(PackManager, DownloadAllWithListsOfDifferentLengthsLogsAndReadsNothingOutside) {
  // The last pack's folder and file name are missing from the table.
  AddScene("Menu", ManagerScene(type, urls, {names[0], names[1], names[2]}, R"("DownloadAll": true)"));
  Boot("Menu");
  BeforeStart(true, "3.8");
  EXPECT_TRUE(log.Contains("the pack table's lists differ in length: url 4, SaveAddress 3, sceneNames 3, DlAddress 3"));
  manager().playGamePressed(0);
  EXPECT_TRUE(log.Contains("pack 3 is not in the pack table"));
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(world().System<Http>().runningCount(), 0u);
}

TEST_F(PackManager, DownloadAllSizeLineCountsThePosition) {
  for (int i = 0; i < 4; ++i) Serve(i);
  Start(R"("DownloadAll": true)");
  manager().playGamePressed(0);
  ASSERT_TRUE(StepUntil([&] { return SizeLine().text.starts_with("file size"); }));
  // The line names the pack it is on; on a busy machine the first pack may
  // already be in when the line is first read, so the position is the
  // manager's own count of packs done.
  EXPECT_EQ(SizeLine().text, "file size : 0  Mb " + std::to_string(manager().count) + "/3");
}

struct SizeCase {
  int64_t bytes;
  const char* line;
  int megabytes;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.bytes << " bytes"; }

class PackManagerSize : public PackManager, public ::testing::WithParamInterface<SizeCase> {};

// The size is divided by 1048576 and the rest dropped: 1048575 bytes show 0, one byte more shows
// 1, and 3145733 show 3.
TEST_P(PackManagerSize, TheSizeLineShowsWholeMegabytesTruncated) {
  const SizeCase& c = GetParam();
  ServeRaw(1, Files::Bytes(static_cast<size_t>(c.bytes), 'k'));
  Start();
  manager().playGamePressed(1);
  // The line is empty until the size is known. It is read as soon as it appears, because the body
  // is no pack and the failure that follows can change the text and turn it red.
  ASSERT_TRUE(StepUntil([&] { return !SizeLine().text.empty(); }));
  EXPECT_EQ(SizeLine().text, c.line);
  EXPECT_EQ(SizeLine().color, Color::Black());
  EXPECT_EQ(manager().newsize, c.bytes);
  EXPECT_EQ(manager().sizeOfFile, c.megabytes);
  EXPECT_TRUE(log.Contains("File Size: " + std::to_string(c.bytes)));
  Settle();  // the body is no pack: removed again
  EXPECT_FALSE(Files::Exists(StoragePath(1)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PackManagerSize,
                         ::testing::Values(SizeCase{1048575, "file size : 0  Mb ", 0},
                                           SizeCase{1048576, "file size : 1  Mb ", 1},
                                           SizeCase{3 * 1048576 + 5, "file size : 3  Mb ", 3}),
                         [](const auto& p) { return std::to_string(p.param.bytes) + "Bytes"; });

// Only the low 32 bits count, read as a signed number. 2^32 + 2097152 leaves 2097152, which is 2
// Mb, while 2^31 becomes -2147483648, and divided by 1048576 that is -2048.
TEST(PackManagerText, SizeLineTruncatesToThirtyTwoBitsFirst) {
  EXPECT_EQ(AssetBundleManager::SizeText((int64_t{1} << 32) + 2 * 1048576), "file size : 2  Mb ");
  EXPECT_EQ(AssetBundleManager::SizeText(int64_t{1} << 31), "file size : -2048  Mb ");
}

// Odd eighths lie exactly between two hundredths and are exact in a float, so they are real ties:
// 0.125 goes down to 12 and 0.375 up to 38, both even. 0.0625 is no tie and simply rounds to 6.
TEST(PackManagerText, PercentRoundsToTwoDecimalsWithTiesToEven) {
  struct {
    float progress;
    const char* text;
  } cases[] = {{0, "0%"},        {0.0625f, "6%"},  {0.125f, "12%"}, {0.375f, "38%"}, {0.5f, "50%"},
               {0.625f, "62%"}, {0.875f, "88%"}, {0.33f, "33%"},  {1, "100%"}};
  for (auto& c : cases) EXPECT_EQ(AssetBundleManager::PercentText(c.progress), c.text) << c.progress;
}

// Faults on the way: each ends with a log line and waitforInternet, leaves
// nothing at the storage path and does not touch the pack's key.
struct Fault {
  const char* name;
  // Runs before Start, so it can still change the server's content and the fixture's settings. The
  // address may be a full one or just a file name, which is looked up on the pack server.
  std::function<std::string(PackManager&)> prepare;  // serves what is needed; returns pack 1's address
  // A part of the expected error line is enough. "onnect" leaves out the first letter so that it
  // fits both Connect and connect.
  const char* logged;
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

PackManifest ColorsManifest(const test::PackFiles& files) { return test::ManifestOf("colors", files); }

// Pack 1's entries with its pack.json and pack.sig, as the pack writer
// signs them; `tamper` changes them after signing.
Files::Bytes TamperedPack(const std::function<void(std::string& manifest, std::string& signature)>& tamper) {
  test::PackFiles files = {{"scenes/4_Colors.scene", test::MarkerScene("scenes/4_Colors.scene")}};
  // The manifest is made and signed before tamper runs, so whatever tamper changes no longer fits
  // the signature. It is also made before the two files below are added, so it lists the scene
  // only.
  std::string manifest = WritePackManifest(test::ManifestOf("4_Colors", files));
  std::string signature = WritePackSignature(test::TestSigner().Sign(manifest));
  tamper(manifest, signature);
  // Both go in at the front, the signature first, so the finished archive begins with pack.json,
  // then pack.sig, then the scene.
  files.insert(files.begin(), {PackSignature::kFileName, Bytes(signature)});
  files.insert(files.begin(), {PackManifest::kFileName, Bytes(manifest)});
  return test::Zip(files);
}

// Changes the byte `from` positions after the first `marker`: a hex digit
// to another one, so the text still reads and only what it says differs.
void FlipAfter(std::string& text, std::string_view marker, size_t from) {
  const size_t at = text.find(marker);
  // Stops here when the marker is missing, because the index below would be worked out from npos.
  ASSERT_NE(at, std::string::npos) << marker;
  char& c = text[at + marker.size() + from];
  // '0' becomes '1' and every other hex digit becomes '0', so the character changes in any case.
  // Other characters have their lowest bit flipped, as 'm' to 'l'.
  c = std::isxdigit(static_cast<unsigned char>(c)) ? (c == '0' ? '1' : '0') : static_cast<char>(c ^ 1);
}

// The served pack list, changed in place.
void ChangeList(PackManager& t, const std::function<void(std::string&)>& change) {
  const std::string path = t.server.packsDir() + "/" + PackList::kFileName;
  // Serve has to have written the list before. A missing file reads as empty text, in which
  // FlipAfter does not find its marker and fails the test.
  std::string text = Files::ReadText(path).value_or("");
  change(text);
  ASSERT_TRUE(Files::WriteAtomic(path, text));
}

// The cases go from the connection inwards: first transfers that break, then packs with wrong
// contents or signatures, then trouble with the signed list that names them. The last case is
// again a pack whose contents do not fit its manifest.
const Fault kFaults[] = {
    {"ServerError", [](PackManager& t) { return t.server.Url("/fault/500"); },
     "HTTP status 500"},
    {"ConnectionRefused",
     [](PackManager&) { return "http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()) + "/packs/4_Colors.pack"; },
     "onnect"},
    {"CutShort", [](PackManager& t) { return t.server.Url("/fault/cut"); }, "bytes"},
    {"Stalled",
     [](PackManager& t) {
       t.PointAt(t.server.Url("/packs"), 1);  // the low-speed timeout, short
       return t.server.Url("/fault/stall");
     },
     "slow"},
    {"DotDotEntry",
     [](PackManager& t) {
       test::PackFiles files = {{"scenes/4_Colors.scene", test::MarkerScene("scenes/4_Colors.scene")}};
       // Made before the extra entry is added, so the manifest does not list that entry.
       PackManifest m = ColorsManifest(files);
       files.emplace_back("../evil.txt", Bytes("outside"));
       t.ServeRaw(1, test::RawPack(m, files));
       return std::string("4_Colors.pack");
     },
     "the downloaded pack 1 is damaged and was removed"},
    {"UnsignedPack",
     [](PackManager& t) {
       test::PackFiles files = {{"scenes/4_Colors.scene", test::MarkerScene("scenes/4_Colors.scene")}};
       files.insert(files.begin(), {PackManifest::kFileName, Bytes(WritePackManifest(ColorsManifest(files)))});
       t.ServeRaw(1, test::Zip(files));
       return std::string("4_Colors.pack");
     },
     "it is not signed (no pack.sig)"},
    {"ManifestByteFlipped",
     [](PackManager& t) {
       t.ServeRaw(1, TamperedPack([](std::string& m, std::string&) { FlipAfter(m, "\"name\": \"", 0); }));
       return std::string("4_Colors.pack");
     },
     "pack.json is refused: its signature does not match"},
    {"SignatureByteFlipped",
     [](PackManager& t) {
       t.ServeRaw(1, TamperedPack([](std::string&, std::string& sig) { FlipAfter(sig, "\"signature\":\"", 10); }));
       return std::string("4_Colors.pack");
     },
     "pack.json is refused: its signature does not match"},
    {"SignatureKeyByteFlipped",
     [](PackManager& t) {
       t.ServeRaw(1, TamperedPack([](std::string&, std::string& sig) { FlipAfter(sig, "\"key\":\"", 5); }));
       return std::string("4_Colors.pack");
     },
     "signed with a key this game does not trust"},
    {"ListByteFlipped",
     [](PackManager& t) {
       t.Serve(1);
       ChangeList(t, [](std::string& list) { FlipAfter(list, "4_Colors.pack", 30); });
       return std::string("4_Colors.pack");
     },
     "its signature does not match what it signs"},
    {"ListSignatureByteFlipped",
     [](PackManager& t) {
       t.Serve(1);
       ChangeList(t, [](std::string& list) { FlipAfter(list, "\"signature\": \"", 0); });
       return std::string("4_Colors.pack");
     },
     "its pack list is refused"},
    {"NoList",
     [](PackManager& t) {
       t.Serve(1);
       Files::Remove(t.server.packsDir() + "/" + PackList::kFileName);
       return std::string("4_Colors.pack");
     },
     "packs.list cannot be fetched"},
    {"NotInTheList",
     [](PackManager& t) {
       // Serving pack 0 gives the server a proper signed list that has no entry for pack 1.
       t.Serve(0);
       EXPECT_TRUE(Files::WriteAtomic(t.server.packsDir() + "/4_Colors.pack", t.PackOf(1)));  // the list is not
       return std::string("4_Colors.pack");
     },
     "(4_Colors.pack) is not in the signed pack list"},
    {"AnotherSignedPackInItsPlace",
     [](PackManager& t) {
       t.Serve(1);
       // Signed with the right key, but not the pack the list names there.
       EXPECT_TRUE(Files::WriteAtomic(t.server.packsDir() + "/4_Colors.pack",
                                      t.PackOf(1, {"scenes/4_Colors.scene", "scenes/Extra.scene"})));
       return std::string("4_Colors.pack");
     },
     "its pack.json is not the one the signed pack list names for it"},
    {"HashMismatch",
     [](PackManager& t) {
       test::PackFiles files = {{"scenes/4_Colors.scene", test::MarkerScene("scenes/4_Colors.scene")}};
       PackManifest m = ColorsManifest(files);
       // Still 64 hex digits, so the manifest reads as before and only the comparison with the
       // real contents can fail.
       m.assets[0].sha256 = std::string(64, 'a');
       t.ServeRaw(1, test::RawPack(m, files));
       return std::string("4_Colors.pack");
     },
     "the downloaded pack 1 is damaged and was removed"},
};

class PackManagerFault : public PackManager, public ::testing::WithParamInterface<Fault> {};

TEST_P(PackManagerFault, LeavesNoFileAndTheKeyAsItWas) {
  urls[1] = GetParam().prepare(*this);
  Start();
  // A failed download must leave this 1 alone. That differs from a damaged pack in storage, whose
  // key is set to 0.
  prefs().SetInt("asset_1", 1);  // a key left from an earlier install
  manager().playGamePressed(1);
  Settle();
  EXPECT_TRUE(manager().waitforInternet);
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(FailureShown());
  EXPECT_FALSE(manager().loadingStart);
  // The bar stays where the transfer stopped, say at 40 %.
  Bar().value = 0.4f;
  for (int i = 0; i < 3; ++i) world().Step();
  EXPECT_EQ(Bar().value, 0.4f);
  bool logged = false;
  for (const LogLine& line : log.Lines())
    logged |= line.level == LogLevel::Error && line.text.find(GetParam().logged) != std::string::npos;
  EXPECT_TRUE(logged) << "no error line with '" << GetParam().logged << "'";
  EXPECT_FALSE(Files::Exists(StoragePath(1)));
  EXPECT_FALSE(Files::Exists(StoragePath(1) + ".part"));
  EXPECT_EQ(Key(1), 1);
  EXPECT_EQ(Scene(), "Menu");
  // A refused pack must not stay loaded either, or its scenes could still be opened by name.
  EXPECT_TRUE(world().System<Packs>().Loaded().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, PackManagerFault, ::testing::ValuesIn(kFaults),
                         [](const auto& param) { return std::string(param.param.name); });

// A link cut in the middle of a pack: the next attempt asks only for the
// rest, and the pack, checked whole by its hashes, opens.
TEST_F(PackManager, ACutDownloadResumesWhereItStoppedAndThePackOpens) {
  // An entry of noise makes the pack long enough to cut in its middle.
  Files::Bytes noise(size_t{48} << 10);
  // A fixed start value gives the same bytes in every run. The top byte is taken because the low
  // bits of such a generator repeat after a short while; the first step gives 1103527590, whose
  // top byte is 65.
  uint32_t x = 1;
  for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
  Files::Bytes served = test::BuildPack(
      "4_Colors", {{"scenes/4_Colors.scene", test::MarkerScene("scenes/4_Colors.scene")}, {"data/noise.txt", noise}});
  ServeRaw(1, served);
  // Makes sure that packing did not shrink the noise: the pack has to stay longer than 49152 bytes
  // for a cut in its middle to mean anything.
  ASSERT_GT(served.size(), noise.size());
  // Sits between the manager and the server and breaks the link once, after half the pack's
  // length. The retry goes through it too, with no cut left.
  kudak::testing::ThrottlingProxy link(server.port(), 1 << 20, {static_cast<int64_t>(served.size() / 2)});
  PointAt("http://127.0.0.1:" + std::to_string(link.port()) + "/packs");
  Start();
  manager().playGamePressed(1);
  Settle();
  ASSERT_EQ(link.cutsMade(), 1);
  EXPECT_TRUE(FailureShown());
  EXPECT_FALSE(Files::Exists(StoragePath(1)));
  EXPECT_TRUE(Files::Exists(Packs::DownloadName(StoragePath(1)) + ".part")) << "what arrived is kept";

  Run("focus false");
  ASSERT_TRUE(StepUntil([&] { return Scene() == "4_Colors"; }));
  EXPECT_EQ(Files::Read(StoragePath(1)), served);
  EXPECT_FALSE(Files::Exists(Packs::DownloadName(StoragePath(1)) + ".part"));
  EXPECT_EQ(Key(1), 1);
  // 206 is HTTP's Partial Content: the server sent a range of the file, not the whole of it.
  EXPECT_TRUE(server.WaitForLog("GET /packs/4_Colors.pack 206"));
  // The 2000 bytes leave room for headers and the smaller requests. Starting over would repeat
  // about half the pack, more than 24000 bytes, and go well past this limit.
  EXPECT_LT(link.bytesPassed(), static_cast<int64_t>(served.size()) + 2000) << "the pack came twice";
}

// A game the app would hold itself, as a pack of several scenes: only its
// own scene is reported, from storage and after a download alike, and the
// pack stays loaded when the next scene's manager starts, so the game's
// other scenes still open by name.
struct AppPackCase {
  const char* name;
  bool stored;
};
void PrintTo(const AppPackCase& c, std::ostream* os) { *os << c.name; }

class PackManagerAppPack : public PackManager, public ::testing::WithParamInterface<AppPackCase> {
  // appPacks is static and outlives the test's world, so a pack left in it would still be there
  // for the next case. It is emptied before the fixture's own TearDown, while the fixture is still
  // up.
  void TearDown() override {
    for (auto& [scene, pack] : AssetBundleManager::appPacks) pack.Unload();
    AssetBundleManager::appPacks.clear();
    PackManager::TearDown();
  }
};

TEST_P(PackManagerAppPack, ReportsItsOwnSceneAndStaysLoadedForTheOthers) {
  const std::vector<std::string> scenes = {"scenes/main.scene", "scenes/classic_story.scene"};
  const Files::Bytes pack = test::ScenePack("main", scenes);
  if (GetParam().stored) {
    ASSERT_TRUE(Files::MakeDirectories(dataDir() + "/packs"));
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/packs/main", pack));
  } else {
    test::ServePack(server, "main.pack", pack);
  }
  AddScene("Menu", ManagerScene(type, urls, names, ""));
  Boot("Menu");
  // Comes between Boot and BeforeStart, so that the manager exists but has not started yet.
  manager().AddAppPack(5, "main");
  BeforeStart(true, "3.8");
  // The table had four entries. Index 5 makes it grow to six, and index 4 in between is filled
  // with an empty address.
  ASSERT_EQ(manager().url.size(), 6u);
  EXPECT_EQ(manager().url[4], "");
  EXPECT_EQ(manager().url[5], "main.pack");
  EXPECT_EQ(manager().StoragePath(5), dataDir() + "/packs/main");

  std::vector<std::string> reported;
  Subscription ready = manager().sceneReady.Add([&](int i, const std::string& s) {
    reported.push_back(std::to_string(i) + " " + s);
  });
  manager().playGamePressed(5);
  ASSERT_TRUE(StepUntil([&] { return Scene() == "main"; }));
  // Ends the subscription, so that the scene changes below cannot add to the list.
  ready = {};
  ASSERT_EQ(reported.size(), 1u);
  // Stored packs report the path and downloaded ones the name; both cases share this check.
  // scenes/classic_story.scene is in the pack too but must not be reported.
  EXPECT_TRUE(reported[0] == "5 scenes/main.scene" || reported[0] == "5 main") << reported[0];
  EXPECT_EQ(Key(5), 1);
  EXPECT_EQ(Files::Read(dataDir() + "/packs/main"), pack);

  // Another visit to a manager's scene unloads the packs it opened, not this.
  world().System<SceneManager>().LoadScene("Menu");
  ASSERT_TRUE(StepUntil([&] { return Scene() == "Menu"; }));
  // Lets the new menu's manager start, which is when packs opened earlier are unloaded.
  world().Step();
  // classic_story exists only inside the pack, so it can open here only if the pack is still
  // loaded.
  world().System<SceneManager>().LoadScene("classic_story");
  ASSERT_TRUE(StepUntil([&] { return Scene() == "classic_story"; }));
  EXPECT_TRUE(world().FindPath("/From_classic_story"));
  EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, PackManagerAppPack,
                         ::testing::Values(AppPackCase{"stored", true}, AppPackCase{"downloaded", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kudak

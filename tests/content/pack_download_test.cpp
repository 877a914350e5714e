// The pack manager's downloads on a device that may be killed at any
// moment: a download takes the stored name only once it has passed the
// full pack check, and what a killed run left is cleared at the next start.
#include <gtest/gtest.h>

#include "content/pack_manager_fixture.h"

namespace kudak {
namespace {

using test::PackManager;

// A pack whose scene does not match its manifest's hash.
Files::Bytes DamagedPack() {
  test::PackFiles files = {{"scenes/4_Colors.scene", test::MarkerScene("scenes/4_Colors.scene")}};
  PackManifest m = test::ManifestOf("colors", files);
  m.assets[0].sha256 = std::string(64, 'a');
  return test::RawPack(m, files);
}

TEST_F(PackManager, AKillRightAfterTheTransferLeavesNoPackUnderTheStoredName) {
  ServeRaw(1, DamagedPack());
  Start();
  manager().playGamePressed(1);
  // The transfers finish, and the app is killed before the manager's next
  // step: whatever is on disk now is what the next run finds.
  Http& http = world().System<Http>();
  for (int i = 0; i < 2000 && http.runningCount() > 0; ++i) {
    http.Wait(16);
    http.Poll();
  }
  ASSERT_EQ(http.runningCount(), 0u);
  EXPECT_FALSE(Files::Exists(StoragePath(1)));

  Run("restart");
  BeforeStart(true, "3.8");
  EXPECT_EQ(Files::List(dataDir() + "/packs"), std::vector<std::string>{});
  EXPECT_TRUE(log.Contains("left by an unfinished download"));
  EXPECT_EQ(Key(1), 0);

  // The next choice downloads it again, and a sound pack opens.
  Serve(1);
  manager().playGamePressed(1);
  EXPECT_TRUE(log.Contains("file dont exist"));
  ASSERT_TRUE(StepUntil([&] { return Scene() == "4_Colors"; }));
  EXPECT_EQ(Key(1), 1);
}

TEST_F(PackManager, ADamagedDownloadNeverAppearsUnderTheStoredName) {
  ServeRaw(1, DamagedPack());
  Start();
  manager().playGamePressed(1);
  bool seen = false;
  ASSERT_TRUE(StepUntil([&] {
    seen |= Files::Exists(StoragePath(1));
    return manager().waitforInternet;
  }));
  EXPECT_FALSE(seen);
  EXPECT_TRUE(log.Contains("the downloaded pack 1 is damaged and was removed"));
  EXPECT_EQ(Files::List(dataDir() + "/packs"), std::vector<std::string>{});
}

TEST_F(PackManager, APackOverTheLimitsIsRefusedWithTheLimitNamedAndRemoved) {
  // A scene well over a small scene limit, in a pack a fraction of its size.
  std::string scene = R"({"objects": [)";
  while (scene.size() < 20000) scene += R"({"name": "Tile"},)";
  scene += R"({"name": "From_4_Colors"}]})";
  ServeRaw(1, test::BuildPack("colors", {{"scenes/4_Colors.scene", test::Bytes(scene)}}));
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json",
                                 R"({"packServer": ")" + server.Url("/packs") + R"(", "packs": {"maxSceneBytes": 10000}})"));
  Start();
  manager().playGamePressed(1);
  Settle();
  EXPECT_TRUE(manager().waitforInternet);
  EXPECT_TRUE(log.Contains("larger than the limit of 10000 bytes (packs.maxSceneBytes)"));
  EXPECT_TRUE(log.Contains("the downloaded pack 1 is damaged and was removed"));
  EXPECT_EQ(Files::List(dataDir() + "/packs"), std::vector<std::string>{});
  EXPECT_EQ(Scene(), "Menu");
}

TEST_F(PackManager, OnlyTheTablesOwnUnfinishedDownloadsAreClearedAtStart) {
  ASSERT_TRUE(Files::MakeDirectories(dataDir() + "/packs"));
  ASSERT_TRUE(Files::MakeDirectories(dataDir() + "/other"));
  Store(1);
  const std::vector<std::string> stale = {"packs/4_Colors.tmp", "packs/4_Colors.tmp.part", "packs/2_Shapes.part"};
  const std::vector<std::string> kept = {"packs/notes.tmp", "packs/4_Colors.bak", "other/4_Colors.tmp",
                                         "services.json.tmp"};
  for (const auto& name : stale) ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/" + name, std::string_view("x")));
  for (const auto& name : kept) ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/" + name, std::string_view("x")));
  Start();
  for (const auto& name : stale) EXPECT_FALSE(Files::Exists(dataDir() + "/" + name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(Files::Exists(dataDir() + "/" + name)) << name;
  EXPECT_EQ(log.Count("left by an unfinished download"), stale.size());
  // The stored pack beside them is untouched and opens.
  manager().playGamePressed(1);
  world().Step();
  EXPECT_EQ(Scene(), "4_Colors");
}

}  // namespace
}  // namespace kudak

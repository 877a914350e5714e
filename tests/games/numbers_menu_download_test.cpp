#include <gtest/gtest.h>

#include <string>

#include "content/pack_manager_fixture.h"
#include "games/numbers/aadad_menu.h"
#include "platform/io/settings.h"

namespace kudak {
namespace {

// The numbers menu with its own pack manager in sub-menu mode, as its
// scene has it: both on one object.
class NumbersMenuDownload : public test::PackManager {
 protected:
  NumbersMenuDownload() {
    names = {"Ballons", "Cards", "Bubbles"};
    urls = {"Ballons.pack", "Cards.pack", "Bubbles.pack"};
  }
  void StartMenu() {
    std::string scene = test::ManagerScene(type, urls, names, R"("isSubMenu": true, "mySubMenu": "/Menu")");
    const std::string manager = R"("components": [{"type": "AssetBundleManager")";
    scene.replace(scene.find(manager), manager.size(),
                  R"("components": [{"type": "AadadMenu"}, {"type": "AssetBundleManager")");
    AddScene("6_Numbers_Menu", scene);
    AddScene("Main_Menu", R"({"objects": [{"name": "MainMenu"}]})");
    Boot("6_Numbers_Menu");
    BeforeStart(true, "3.8");
  }
};

TEST_F(NumbersMenuDownload, AFailedGameDownloadLeavesTheMenuUsableAndIsTriedAgainOnAFocusChange) {
  PointAt(ClosedServer());
  Serve(0);
  StartMenu();
  manager().playGamePressed(0);
  Settle();
  ASSERT_TRUE(FailureShown());
  EXPECT_EQ(Key(0), 0);
  // The back key closes the panel and ends the attempt; the menu stays.
  Run("key escape");
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Scene(), "6_Numbers_Menu");
  Run("focus false");
  Run("focus true");
  EXPECT_FALSE(PanelShown());

  // Chosen again, it fails again; the connection comes back and the next
  // focus change downloads the pack and opens the game.
  manager().playGamePressed(0);
  Settle();
  ASSERT_TRUE(FailureShown());
  world().System<Settings>().packServer = server.Url("/packs");
  Run("focus false");
  ASSERT_TRUE(StepUntil([&] { return Scene() != "6_Numbers_Menu"; }));
  EXPECT_EQ(Scene(), "Ballons");
  EXPECT_EQ(Key(0), 1);
}

TEST_F(NumbersMenuDownload, WithoutADownloadTheBackKeyLeadsToTheMainMenu) {
  StartMenu();
  Run("key escape");
  ASSERT_TRUE(StepUntil([&] { return Scene() == "Main_Menu"; }, 3));
}

}  // namespace
}  // namespace kudak

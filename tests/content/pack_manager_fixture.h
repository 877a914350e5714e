// The pack managers' test fixture: a real kudak-server serving the packs
// folder, an app whose data directory's services.json points at it, and a
// scene with a manager of the given type and its download panel.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/asset_bundle_manager.h"
#include "platform/core/application.h"
#include "platform/io/files.h"
#include "platform/io/http.h"
#include "platform/pack/pack.h"
#include "platform/io/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "platform/ui/slider.h"
#include "support/game_test.h"
#include "support/test_packs.h"

namespace kudak::test {

using kudak::testing::LocalServer;

// The numbers menu as a manager in sub-menu mode has it: records the
// scenes reported ready, by the game of their pack index.
class NumbersMenuProbe : public Component {
  KUDAK_COMPONENT(NumbersMenuProbe)
  std::vector<std::string> calls;
  void Awake() override {
    auto* manager = world().FindComponent<AssetBundleManager>();
    if (!manager || !manager->isSubMenu) return;
    ready_ += manager->sceneReady.Add([this](int i, const std::string& s) {
      static const char* games[] = {"balloons ", "cards ", "bubbles "};
      if (i >= 0 && i < 3) calls.push_back(games[i] + s);
    });
  }

 private:
  Subscriptions ready_;
};

// The controller of a manager's scene in normal mode, as the classic hub
// is: loads each scene reported ready at once.
class PackSceneOpener : public Component {
  KUDAK_COMPONENT(PackSceneOpener)
  void Awake() override {
    auto* manager = world().FindComponent<AssetBundleManager>();
    if (!manager || manager->isSubMenu) return;
    ready_ += manager->sceneReady.Add([this](int, const std::string& s) { world().System<SceneManager>().LoadScene(s); });
  }

 private:
  Subscriptions ready_;
};

inline std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", \"" : "\"") + items[i] + "\"";
  return out + "]";
}

// A manager of type `type` with the download panel, and a stand-in
// numbers menu. `extra` adds fields to the manager ("\"DownloadAll\": true").
inline std::string ManagerScene(const std::string& type, const std::vector<std::string>& urls,
                                const std::vector<std::string>& names, const std::string& extra,
                                bool panelShown = false) {
  std::vector<std::string> folders, stored;
  for (const std::string& n : names) {
    folders.push_back("packs");
    stored.push_back("packs/" + n);
  }
  return R"({"objects": [
    {"name": "Menu", "components": [{"type": ")" + type + R"(", "url": )" + JsonList(urls) +
         R"(, "SaveAddress": )" + JsonList(folders) + R"(, "sceneNames": )" + JsonList(names) +
         R"(, "DlAddress": )" + JsonList(stored) + R"(,
        "percent": "/Canvas/Download/Percent", "filesize": "/Canvas/Download/Size",
        "slider": "/Canvas/Download/Bar", "boxDownload": "/Canvas/Download",
        "downloadFailed": "/Canvas/Download/Failed")" +
         (extra.empty() ? "" : ", " + extra) + R"(}]},
    {"name": "NumbersMenu", "components": [{"type": "NumbersMenuProbe"}]},
    {"name": "Opener", "components": [{"type": "PackSceneOpener"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Download", "active": )" + (panelShown ? "true" : "false") + R"(, "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "size": [760, 70]}, {"type": "Slider"}]},
        {"name": "Percent", "components": [{"type": "RectTransform", "size": [400, 90]}, {"type": "Text", "text": "0%"}]},
        {"name": "Size", "components": [{"type": "RectTransform", "size": [900, 80]}, {"type": "Text"}]},
        {"name": "Failed", "active": false, "components": [{"type": "RectTransform", "size": [900, 80]},
            {"type": "Text", "rtl": true, "text": "دانلود نشد"}]}]}]}]})";
}

// Pack i of the table is "<name>.pack" on the pack server, stored at
// <data>/packs/<name>, holding the scene "scenes/<name>.scene".
class PackManager : public GameTest {
 public:
  LocalServer server;  // with the fault paths
  std::string type = "AssetBundleManager";
  std::vector<std::string> names = {"7_Alphabet", "4_Colors", "2_Shapes", "5_Clocks"};
  std::vector<std::string> urls;

  PackManager() {
    for (const std::string& n : names) urls.push_back(n + ".pack");
    auto hook = app().onWorldCreated;
    app().onWorldCreated = [hook](World& w) {
      hook(w);
      w.Registry().Register<NumbersMenuProbe>();
      w.Registry().Register<PackSceneOpener>();
    };
  }
  void SetUp() override {
    ASSERT_TRUE(server.running());
    PointAt(server.Url("/packs"));
  }
  // The app's idle connections go first, so the server stops at once.
  void TearDown() override { app().Shutdown(); }

  // Writes the data directory's services.json.
  void PointAt(const std::string& packServer, int lowSpeedSeconds = 20) {
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json",
                                   R"({"packServer": ")" + packServer + R"(", "http": {"lowSpeedSeconds": )" +
                                       std::to_string(lowSpeedSeconds) + "}}"));
  }
  static std::string ClosedServer() {
    return "http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()) + "/packs";
  }

  Files::Bytes PackOf(int i, std::vector<std::string> scenes = {}) {
    const std::string& n = names[static_cast<size_t>(i)];
    if (scenes.empty()) scenes = {"scenes/" + n + ".scene"};
    return ScenePack(n, scenes);
  }
  Files::Bytes Serve(int i, std::vector<std::string> scenes = {}) {
    Files::Bytes b = PackOf(i, std::move(scenes));
    test::ServePack(server, names[static_cast<size_t>(i)] + ".pack", b);
    return b;
  }
  void ServeRaw(int i, const Files::Bytes& b) {
    test::ServePack(server, names[static_cast<size_t>(i)] + ".pack", b);
  }
  std::string StoragePath(int i) const { return dataDir() + "/packs/" + names[static_cast<size_t>(i)]; }
  Files::Bytes Store(int i, std::vector<std::string> scenes = {}) {
    Files::Bytes b = PackOf(i, std::move(scenes));
    EXPECT_TRUE(Files::MakeDirectories(dataDir() + "/packs"));
    EXPECT_TRUE(Files::WriteAtomic(StoragePath(i), b));
    return b;
  }

  // Boots into the manager's scene and runs its Start. The version clean-up
  // has run on this device unless `cleanedUp` is false.
  void Start(const std::string& extra = "", bool cleanedUp = true, const std::string& version = "3.8") {
    AddScene("Menu", ManagerScene(type, urls, names, extra));
    Boot("Menu");
    BeforeStart(cleanedUp, version);
  }
  void BeforeStart(bool cleanedUp, const std::string& version) {
    if (cleanedUp) prefs().SetInt("updated", 1);
    world().System<Application>().version = version;
    world().Step();
  }

  AssetBundleManager& manager() {
    auto* m = world().FindComponent<AssetBundleManager>();
    EXPECT_TRUE(m) << "the manager's scene is gone";
    return *m;
  }
  Prefs& prefs() { return world().System<Prefs>(); }
  int Key(int i) { return prefs().GetInt(AssetBundleManager::PackKey(i)); }
  Text& SizeLine() { return *world().FindPath("/Canvas/Download/Size")->GetComponent<Text>(); }
  bool PanelShown() { return world().FindPath("/Canvas/Download")->activeSelf(); }
  bool FailureShown() { return world().FindPath("/Canvas/Download/Failed")->activeInHierarchy(); }
  Slider& Bar() { return *world().FindPath("/Canvas/Download/Bar")->GetComponent<Slider>(); }
  // Error lines logged so far.
  size_t Errors() {
    size_t n = 0;
    for (const LogLine& line : log.Lines()) n += line.level == LogLevel::Error;
    return n;
  }
  std::string Scene() { return world().System<SceneManager>().activeSceneName(); }

  // Lets every transfer finish and the sequences waiting on them resume.
  void Settle() {
    ASSERT_TRUE(StepUntil([&] { return world().System<Http>().runningCount() == 0; }, 60));
    for (int i = 0; i < 3; ++i) world().Step();
  }
  // The packs the server was asked for with GET, in order, by table index.
  std::vector<int> Downloads() {
    std::vector<int> out;
    std::istringstream lines(server.Log());
    for (std::string line; std::getline(lines, line);)
      for (size_t i = 0; i < names.size(); ++i)
        if (line.starts_with("GET /packs/" + names[i] + ".pack ")) out.push_back(static_cast<int>(i));
    return out;
  }
};

}  // namespace kudak::test

// The games' manifests (src/games/<game>/game.json, src/classic/game.json)
// against what is built from them and what is still written by hand: the
// menu's table, its scene's spoken names and pack table, the classic hub's
// pack table, the built scenes and the built packs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/main_menu_controller.h"

namespace kudak {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that will not open is reported here and gives a null value. Malformed text gives a
// discarded value instead of an exception, because parse is called with exceptions off. Neither is
// an object, so the is_object check in the first test catches both.
json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  return in ? json::parse(in, nullptr, false) : json();
}

struct Game {
  std::string folder;
  fs::path dir;
  json manifest;
};

// The classic hub lies outside src/games, so it is appended by hand after the folders. The folders
// come in whatever order the file system lists them, so no test may rely on their order.
std::vector<Game> Games() {
  std::vector<Game> games;
  for (const auto& entry : fs::directory_iterator(fs::path(KUDAK_SOURCE_DIR) / "src/games"))
    if (entry.is_directory())
      games.push_back({entry.path().filename().string(), entry.path(), ReadJson(entry.path() / "game.json")});
  const fs::path classic = fs::path(KUDAK_SOURCE_DIR) / "src/classic";
  games.push_back({"classic", classic, ReadJson(classic / "game.json")});
  return games;
}

// The component of `type` on the root object `name` of a scene file.
json ComponentOf(const json& scene, const std::string& name, const std::string& type) {
  // Looks at root objects only, not at children. Should a matching object lack the component, the
  // search goes on to a later object of the same name.
  for (const json& o : scene.at("objects"))
    if (o.value("name", "") == name)
      for (const json& c : o.value("components", json::array()))
        if (c.value("type", "") == type) return c;
  ADD_FAILURE() << "no " << type << " on " << name;
  return json::object();
}

// The main table's packs of every manifest, by index.
std::map<int, json> MainPacks() {
  // Keyed by index, so the last key is the highest index in use, which the table test needs for
  // its size. A pack with a "table" key belongs to some other table and is left out. When two
  // manifests claim one index, emplace keeps the first and the failure names the folder of the
  // second.
  std::map<int, json> packs;
  for (const Game& g : Games())
    for (const json& p : g.manifest.value("packs", json::array()))
      if (!p.contains("table")) EXPECT_TRUE(packs.emplace(p.at("index").get<int>(), p).second) << g.folder;
  return packs;
}

TEST(GameManifests, EveryGameFolderHasAReadableManifestAndItsRegistration) {
  for (const Game& g : Games()) {
    SCOPED_TRACE(g.folder);
    // Fatal, because at() on anything but an object would throw.
    ASSERT_TRUE(g.manifest.is_object());
    EXPECT_TRUE(g.manifest.at("scene").is_string());
    EXPECT_TRUE(g.manifest.at("title").is_string());
    EXPECT_TRUE(fs::exists(g.dir / (g.folder + "_components.h")));
    EXPECT_TRUE(fs::exists(fs::path(KUDAK_SOURCE_DIR) / g.manifest.at("content").get<std::string>()));
    // Both lists are optional and so is a scene's recipe; a recipe that is given must exist in the
    // source tree.
    for (const char* list : {"packs", "built_in"})
      for (const json& s : g.manifest.value(list, json::array()))
        if (s.contains("recipe")) EXPECT_TRUE(fs::exists(fs::path(KUDAK_SOURCE_DIR) / s.at("recipe").get<std::string>()));
  }
}

TEST(GameManifests, TheMenuOpensWhatTheManifestsSayAndItsSceneSpeaksTheirNames) {
  const json scene = ReadJson(fs::path(KUDAK_SOURCE_DIR) / "assets/scenes/Main_Menu.scene");
  const json menu = ComponentOf(scene, "Menu", "MainMenuController");
  std::map<int, const Game*> byButton;
  // Kept in a local for the whole test, since byButton holds pointers into this vector.
  const std::vector<Game> games = Games();
  for (const Game& g : games)
    if (g.manifest.contains("menu")) EXPECT_TRUE(byButton.emplace(g.manifest["menu"].at("button").get<int>(), &g).second);
  for (int b = 0; b < 8; ++b) {
    SCOPED_TRACE("button " + std::to_string(b));
    // Must stop the test here: byButton[b] on a missing key would insert a null pointer and then
    // follow it.
    ASSERT_TRUE(byButton.count(b));
    const json& m = byButton[b]->manifest;
    EXPECT_EQ(MainMenuController::SceneOf(b), m.at("scene").get<std::string>());
    // For example, a manifest with button 3 and voice "abc" needs button_3_Audio to be
    // "voices/menu/abc.wav".
    EXPECT_EQ(menu.value("button_" + std::to_string(b) + "_Audio", ""),
              "voices/menu/" + m["menu"].at("voice").get<std::string>() + ".wav");
  }
}

TEST(GameManifests, TheMenusAndTheHubsPackTablesAreTheManifests) {
  const std::map<int, json> packs = MainPacks();
  // The size below is taken from rbegin(), which needs at least one pack.
  ASSERT_FALSE(packs.empty());
  const json menu = ReadJson(fs::path(KUDAK_SOURCE_DIR) / "assets/scenes/Main_Menu.scene");
  const json hub = ReadJson(fs::path(KUDAK_ASSETS_BUILT) / "scenes/main.scene");
  for (const json& table : {ComponentOf(menu, "Menu", "AssetBundleManager"),
                            ComponentOf(hub, "asset bundle manager", "AssetBundleManager")}) {
    // The tables are indexed by pack number, so gaps count. With packs 0, 1 and 3 both arrays must
    // have 4 entries, and entry 2 must be an empty string in each.
    const size_t size = static_cast<size_t>(packs.rbegin()->first) + 1;
    // The sizes are asserted before the loop because indexing a const json array past its end is
    // undefined.
    ASSERT_EQ(table.at("url").size(), size);
    ASSERT_EQ(table.at("sceneNames").size(), size);
    for (size_t i = 0; i < size; ++i) {
      SCOPED_TRACE("pack " + std::to_string(i));
      auto p = packs.find(static_cast<int>(i));
      EXPECT_EQ(table["url"][i], p == packs.end() ? "" : p->second.at("file").get<std::string>());
      EXPECT_EQ(table["sceneNames"][i], p == packs.end() ? "" : p->second.at("scene").get<std::string>());
    }
  }
}

TEST(GameManifests, EveryPackAndBuiltInSceneIsBuilt) {
  for (const Game& g : Games()) {
    SCOPED_TRACE(g.folder);
    // Takes in the packs with a "table" of their own too, which MainPacks skips.
    for (const json& p : g.manifest.value("packs", json::array()))
      EXPECT_TRUE(fs::exists(fs::path(KUDAK_PACKS_BUILT) / p.at("file").get<std::string>())) << p.dump();
    for (const json& s : g.manifest.value("built_in", json::array()))
      EXPECT_TRUE(fs::exists(fs::path(KUDAK_ASSETS_BUILT) / "scenes" / (s.at("scene").get<std::string>() + ".scene")));
  }
}

}  // namespace
}  // namespace kudak

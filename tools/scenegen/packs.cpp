#include "packs.h"

#include "alphabet_scene.h"
#include "clocks_scene.h"
#include "colors_scene.h"
#include "fruit_buyers_scene.h"
#include "numbers_scene.h"
#include "shapes_scene.h"

#include <spawn.h>
#include <sys/wait.h>

#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/ui.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace scenegen {
namespace {

namespace fs = std::filesystem;

void Copy(const fs::path& from, const fs::path& to) {
  if (!fs::exists(from)) throw std::runtime_error("the pack needs " + from.string() + ", which the content build did not make");
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed for " + args[2]);
}

// The stand-in's home button leaves through the back key's handler, which
// knows the main menu by name.
Json StandInScene(const std::string& card, const std::string& title) {
  const kit::Controller back{"Back", "BackAndroid"};
  Json background = kit::Obj("Background");
  background["components"] = Json::array({kit::Rect(kit::kCoverWidth, kit::kCoverHeight),
                                          kit::Comp("Image", {{"sprite", "pictures/shell/menu_bg.png"},
                                                              {"raycastTarget", false}})});
  Json canvas = kit::Canvas("Canvas", 0);
  canvas["children"] = Json::array({background,
                                    kit::UiImage("Card", 0, 80, 520, 520, "pictures/menu/" + card + ".png"),
                                    kit::Label("Title", 0, -300, 1400, 200, title, 110, "#5a3e8c"),
                                    kit::Label("Soon", 0, -430, 1400, 200, "به زودی", 70, "#5a3e8c"),
                                    kit::Button("Home", -840, 440, 150, "pictures/shell/button_home.png",
                                                kit::Calls(back, {"Back"}))});
  Json backKey = kit::ControllerObject(back, {{"MySceneName", "Main_Menu"}});
  Json name = kit::Obj("Name");
  name["components"] = Json::array(
      {kit::Comp("AudioSource", {{"clip", "voices/menu/" + card + ".wav"}, {"playOnAwake", true}})});
  return Json::array({kit::MainCamera("#ffe9a8"), backKey, name, canvas});
}

}  // namespace

void WritePacks(const std::string& recipePath, const std::string& assetDir, const std::string& stagingDir,
                const std::string& packTool, const std::string& signingKey, const std::string& outDir) {
  Json recipe = ReadJson(recipePath);
  fs::create_directories(outDir);
  std::vector<std::string> listArgs = {packTool, "list", (fs::path(outDir) / "packs.list").string(), "--key", signingKey};
  for (const Json& p : recipe.at("packs")) {
    const std::string file = p.at("file"), scene = p.at("scene"), card = p.at("card"), title = p.at("title");
    fs::path stage = fs::path(stagingDir) / scene;
    fs::remove_all(stage);
    fs::create_directories(stage / "scenes");
    if (scene == "2_Shapes" || scene == "7_Alphabet") {
      // The game itself, with the pictures and voices of its own; shared
      // sounds, rigs and shell pictures come from the app.
      const fs::path gameRecipe = fs::path(recipePath).parent_path() / p.at("recipe").get<std::string>();
      const auto files = scene == "2_Shapes" ? WriteShapesScene(gameRecipe.string(), assetDir, stage.string())
                                             : WriteAlphabetScene(gameRecipe.string(), assetDir, stage.string());
      for (const std::string& f : files) Copy(fs::path(assetDir) / f, stage / f);
    } else if (scene == "3_Fruites_Buyers") {
      const fs::path gameRecipe = fs::path(recipePath).parent_path() / p.at("recipe").get<std::string>();
      for (const std::string& f : WriteFruitBuyersScene(gameRecipe.string(), assetDir, stage.string()))
        if (!f.starts_with("rigs/fruit_buyers/")) Copy(fs::path(assetDir) / f, stage / f);
    } else if (scene == "5_Clocks") {
      const fs::path gameRecipe = fs::path(recipePath).parent_path() / p.at("recipe").get<std::string>();
      for (const std::string& f : WriteClocksScene(gameRecipe.string(), assetDir, stage.string()))
        Copy(fs::path(assetDir) / f, stage / f);
    } else if (scene == "4_Colors") {
      const fs::path gameRecipe = fs::path(recipePath).parent_path() / p.at("recipe").get<std::string>();
      for (const std::string& f : WriteColorsScene(gameRecipe.string(), assetDir, stage.string()))
        Copy(fs::path(assetDir) / f, stage / f);
    } else if (std::vector<std::string> files; WriteNumbersScene(scene, stage.string(), files)) {
      for (const std::string& f : files) Copy(fs::path(assetDir) / f, stage / f);
    } else {
      WriteScene((stage / "scenes" / (scene + ".scene")).string(), StandInScene(card, title));
      // The card and the spoken name travel in the pack; shell pictures and
      // fonts come from the app.
      Copy(fs::path(assetDir) / "pictures/menu" / (card + ".png"), stage / "pictures/menu" / (card + ".png"));
      Copy(fs::path(assetDir) / "voices/menu" / (card + ".wav"), stage / "voices/menu" / (card + ".wav"));
    }
    Run({packTool, "build", stage.string(), (fs::path(outDir) / file).string(), "--name", scene, "--key", signingKey});
    listArgs.push_back((fs::path(outDir) / file).string());
  }
  Run(listArgs);
}

}  // namespace scenegen

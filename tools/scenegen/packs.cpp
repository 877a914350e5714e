#include "packs.h"

#include <spawn.h>
#include <sys/wait.h>

#include "json_io.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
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

Json Rect(double w, double h) { return Json{{"type", "RectTransform"}, {"size", Json::array({w, h})}}; }

Json StandInScene(const std::string& card, const std::string& title) {
  Json home{{"name", "Home"}, {"position", Json::array({-840, 440})},
            {"components", Json::array({Rect(150, 150),
                                        Json{{"type", "Image"}, {"sprite", "pictures/shell/button_home.png"}},
                                        Json{{"type", "Button"},
                                             {"onClick", Json::array({Json{{"target", "/Back"},
                                                                           {"type", "BackAndroid"},
                                                                           {"method", "Back"}}})}}})}};
  auto text = [](const std::string& name, double y, const std::string& t, double size) {
    return Json{{"name", name}, {"position", Json::array({0, y})},
                {"components", Json::array({Rect(1400, 200),
                                            Json{{"type", "Text"}, {"text", t}, {"rtl", true}, {"fontSize", size},
                                                 {"font", "fonts/NotoNaskhArabic-Bold.ttf"}, {"color", "#5a3e8c"}}})}};
  };
  Json canvas{{"name", "Canvas"},
              {"components", Json::array({Json{{"type", "Canvas"}}})},
              {"children", Json::array({
                  Json{{"name", "Background"},
                       {"components", Json::array({Rect(2400, 1400),
                                                   Json{{"type", "Image"}, {"sprite", "pictures/shell/menu_bg.png"},
                                                        {"raycastTarget", false}}})}},
                  Json{{"name", "Card"}, {"position", Json::array({0, 80})},
                       {"components", Json::array({Rect(520, 520),
                                                   Json{{"type", "Image"}, {"sprite", "pictures/menu/" + card + ".png"},
                                                        {"preserveAspect", true}}})}},
                  text("Title", -300, title, 110), text("Soon", -430, "به زودی", 70), home})}};
  return Json{{"objects", Json::array({
      Json{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", Json::array({0, 0, -10})},
           {"components", Json::array({Json{{"type", "Camera"}, {"backgroundColor", "#ffe9a8"}},
                                       Json{{"type", "DifferentAspectRatio"}}})}},
      Json{{"name", "Back"}, {"components", Json::array({Json{{"type", "BackAndroid"}, {"MySceneName", "Main_Menu"}}})}},
      Json{{"name", "Name"},
           {"components", Json::array({Json{{"type", "AudioSource"}, {"clip", "voices/menu/" + card + ".wav"},
                                            {"playOnAwake", true}}})}},
      canvas})}};
}

}  // namespace

void WritePacks(const std::string& recipePath, const std::string& assetDir, const std::string& stagingDir,
                const std::string& packTool, const std::string& outDir) {
  Json recipe = ReadJson(recipePath);
  fs::create_directories(outDir);
  for (const Json& p : recipe.at("packs")) {
    const std::string file = p.at("file"), scene = p.at("scene"), card = p.at("card"), title = p.at("title");
    fs::path stage = fs::path(stagingDir) / scene;
    fs::remove_all(stage);
    fs::create_directories(stage / "scenes");
    {
      std::ofstream out(stage / "scenes" / (scene + ".scene"));
      out << StandInScene(card, title).dump(1) << "\n";
      if (!out) throw std::runtime_error("cannot write the stand-in scene of " + scene);
    }
    // The card and the spoken name travel in the pack; shell pictures and
    // fonts come from the app.
    Copy(fs::path(assetDir) / "pictures/menu" / (card + ".png"), stage / "pictures/menu" / (card + ".png"));
    Copy(fs::path(assetDir) / "voices/menu" / (card + ".wav"), stage / "voices/menu" / (card + ".wav"));
    Run({packTool, "build", stage.string(), (fs::path(outDir) / file).string(), "--name", scene});
  }
}

}  // namespace scenegen

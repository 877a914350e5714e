#include "packs.h"

#include "games.h"

#include <spawn.h>
#include <sys/wait.h>

#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/ui.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <vector>

// POSIX leaves this declaration to the program; passing it on gives the tool the same environment
// as this process.
extern char** environ;

namespace scenegen {
namespace {

namespace fs = std::filesystem;

// Overwrites an existing target, so a generator may list the same asset twice without the second
// copy failing.
void Copy(const fs::path& from, const fs::path& to) {
  if (!fs::exists(from)) throw std::runtime_error("the pack needs " + from.string() + ", which the content build did not make");
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

}  // namespace

// Runs a program and waits for it. args[0] must be a path, as posix_spawn doesn't search PATH, and
// there must be at least three entries because args[2] names the subject in the failure message:
// the stage folder for "build", the list file for "list".
void RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow the strings in `args`, which outlive the call; the cast only satisfies the
  // parameter type.
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number directly, so zero is the only success.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  // A signal can interrupt the wait before the child has ended; then it starts again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The exit code means something only after a normal exit, so a tool killed by a signal is caught
  // by the first test.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed for " + args[2]);
}

namespace {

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

void WritePacks(const std::string& sourceDir, const std::string& assetDir, const std::string& stagingDir,
                const std::string& packTool, const std::string& signingKey, const std::string& outDir,
                const std::vector<std::string>& manifests) {
  fs::create_directories(outDir);
  // The list file has to stay third, where RunTool looks for its subject; the pack paths are
  // appended after the key as they are built.
  std::vector<std::string> listArgs = {packTool, "list", (fs::path(outDir) / "packs.list").string(), "--key", signingKey};
  for (const std::string& manifestPath : manifests) {
    const Json game = ReadJson(manifestPath);
    if (!game.contains("packs")) continue;  // built in
    const std::string voice = game.contains("menu") ? game.at("menu").value("voice", "") : "";
    for (const Json& p : game.at("packs")) {
      const std::string file = p.at("file"), scene = p.at("scene");
      fs::path stage = fs::path(stagingDir) / scene;
      // Starts from an empty folder, so files left by an earlier build can't slip into the pack.
      fs::remove_all(stage);
      fs::create_directories(stage / "scenes");
      const std::string generator = p.value("generator", "");
      // The card falls back to the menu's voice name: with voice "numbers" and no card,
      // pictures/menu/numbers.png is used. The game's title is read even when the pack has its
      // own, so a manifest without one throws here.
      if (generator.empty()) {
        // A pack published before its game's scene exists: the card, the
        // spoken name and the title; shell pictures and fonts come from the app.
        const std::string card = p.value("card", voice), title = p.value("title", game.at("title").get<std::string>());
        WriteScene((stage / "scenes" / (scene + ".scene")).string(), StandInScene(card, title));
        Copy(fs::path(assetDir) / "pictures/menu" / (card + ".png"), stage / "pictures/menu" / (card + ".png"));
        Copy(fs::path(assetDir) / "voices/menu" / (card + ".wav"), stage / "voices/menu" / (card + ".wav"));
      } else {
        auto found = Generators().find(generator);
        if (found == Generators().end())
          throw std::runtime_error(manifestPath + ": no scene generator named \"" + generator + "\"");
        const std::string recipe = p.contains("recipe") ? (fs::path(sourceDir) / p.at("recipe").get<std::string>()).string() : "";
        // The game itself, with the pictures and voices of its own; what
        // the app already holds stays out.
        for (const std::string& f : found->second.write({scene, recipe, assetDir, stage.string(), game})) {
          // A plain text prefix test, not a comparison of path parts: an entry "sounds" would also
          // match "sounds_extra/a.wav", while "sounds/" would not. Skipped files aren't checked
          // for existence.
          const auto& skip = found->second.builtInFolders;
          if (std::none_of(skip.begin(), skip.end(), [&](const std::string& d) { return f.starts_with(d); }))
            Copy(fs::path(assetDir) / f, stage / f);
        }
      }
      RunTool({packTool, "build", stage.string(), (fs::path(outDir) / file).string(), "--name", scene, "--key", signingKey});
      listArgs.push_back((fs::path(outDir) / file).string());
    }
  }
  // Runs last because it is given the finished packs; a failed build throws before this point.
  RunTool(listArgs);
}

void WriteBuiltInScene(const std::string& sourceDir, const std::string& manifestPath, const std::string& scene,
                       const std::string& assetDir) {
  const Json game = ReadJson(manifestPath);
  // A manifest without "built_in" gives an empty loop and ends in the error below. Only the first
  // entry with this scene name is used.
  for (const Json& s : game.value("built_in", Json::array())) {
    if (s.at("scene") != scene) continue;
    const std::string generator = s.at("generator");
    auto found = Generators().find(generator);
    if (found == Generators().end())
      throw std::runtime_error(manifestPath + ": no scene generator named \"" + generator + "\"");
    const std::string recipe = s.contains("recipe") ? (fs::path(sourceDir) / s.at("recipe").get<std::string>()).string() : "";
    // Built-in scenes sit beside the assets they use, which are built in too.
    found->second.write({scene, recipe, assetDir, assetDir, game});
    return;
  }
  throw std::runtime_error(manifestPath + " lists no built-in scene " + scene);
}

}  // namespace scenegen

#include "web_content.h"

#include "packs.h"

#include "kit/json_io.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

namespace scenegen {
namespace {

namespace fs = std::filesystem;

// The app's first scene: the shell is what it reaches.
constexpr const char* kFirstScene = "Intro";

// What a pack may carry (pack.h); anything else stays in the preload.
bool Packable(const std::string& path) {
  static const char* const kinds[] = {".scene", ".json", ".rig", ".png", ".wav", ".txt", ".ttf", ".otf"};
  const std::string ext = fs::path(path).extension().string();
  return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return ext == k; });
}

bool Followed(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext == ".scene" || ext == ".json" || ext == ".rig";
}

// A string that could be a path inside the content: relative, no "..".
bool PathLike(const std::string& s) {
  if (s.empty() || s.size() > 400 || s.front() == '/' || s.find('\\') != std::string::npos) return false;
  for (const auto& part : fs::path(s))
    if (part == "..") return false;
  return true;
}

void Strings(const Json& j, std::vector<std::string>& out) {
  if (j.is_string()) out.push_back(j.get<std::string>());
  else if (j.is_array() || j.is_object())
    for (const Json& v : j) Strings(v, out);
}

// Where the files of one closure are looked for: a pack's stage first, then
// the built content.
struct Roots {
  std::vector<fs::path> dirs;
  std::optional<fs::path> Find(const std::string& rel) const {
    if (!PathLike(rel)) return std::nullopt;
    // Any text may be a name: one no file can have (too long) is no file.
    std::error_code ec;
    for (const fs::path& d : dirs)
      if (fs::is_regular_file(d / rel, ec)) return d / rel;
    return std::nullopt;
  }
};

struct Reach {
  std::set<std::string> scenes;  // by name
  std::set<std::string> files;   // relative paths, the scene files among them
};

// Every scene reached from `start` and every file they name, not entering
// the scenes of `stop`.
Reach Closure(const std::vector<std::string>& start, const Roots& roots, const std::set<std::string>& stop) {
  Reach r;
  std::vector<std::string> scenes = start, files;
  while (!scenes.empty() || !files.empty()) {
    if (!scenes.empty()) {
      const std::string name = scenes.back();
      scenes.pop_back();
      const std::string rel = "scenes/" + name + ".scene";
      if (!roots.Find(rel) || !r.scenes.insert(name).second) continue;
      if (r.files.insert(rel).second) files.push_back(rel);
      continue;
    }
    const std::string rel = files.back();
    files.pop_back();
    if (!Followed(rel)) continue;
    std::vector<std::string> named;
    Strings(ReadJson(roots.Find(rel)->string()), named);
    for (const std::string& s : named) {
      if (roots.Find(s)) {
        if (r.files.insert(s).second) files.push_back(s);
      } else if (PathLike(s) && !stop.count(s) && !r.scenes.count(s) && roots.Find("scenes/" + s + ".scene")) {
        scenes.push_back(s);
      }
    }
  }
  return r;
}

// The folder a file's kind and owner give it: "pictures/animals" for
// "pictures/animals/bear/piece_1.png", "sounds" for "sounds/win.wav".
std::string FolderOf(const std::string& rel) {
  std::string folder;
  int depth = 0;
  for (const auto& part : fs::path(rel).parent_path()) {
    if (depth++ == 2) break;
    folder += (folder.empty() ? "" : "/") + part.string();
  }
  return folder;
}

struct WebPack {
  std::string file, name;
  fs::path stagedBy;  // the content build's stage, or empty for a built-in game
  Reach reach;
};

}  // namespace

void WriteWebContent(const std::string& assetDir, const std::string& stagingDir, const std::string& packTool,
                     const std::string& signingKey, const std::string& outAssets, const std::string& outPacks,
                     const std::vector<std::string>& manifests) {
  const Roots built{{assetDir}};
  // Every game's own scenes, as the manifests name them.
  std::vector<std::pair<Json, std::set<std::string>>> games;
  std::set<std::string> gameScenes;
  for (const std::string& path : manifests) {
    const Json game = ReadJson(path);
    std::set<std::string> own = {game.at("scene").get<std::string>()};
    for (const char* key : {"built_in", "packs"})
      for (const Json& s : game.value(key, Json::array())) own.insert(s.at("scene").get<std::string>());
    gameScenes.insert(own.begin(), own.end());
    games.emplace_back(game, own);
  }
  const Reach intro = Closure({kFirstScene}, built, gameScenes);

  std::vector<WebPack> packs;
  for (const auto& [game, own] : games) {
    std::set<std::string> stop = intro.scenes;
    for (const std::string& s : gameScenes)
      if (!own.count(s)) stop.insert(s);
    if (game.contains("packs")) {
      for (const Json& p : game.at("packs")) {
        const std::string scene = p.at("scene");
        const fs::path stage = fs::path(stagingDir) / scene;
        std::vector<std::string> start;
        for (const auto& e : fs::directory_iterator(stage / "scenes"))
          if (e.path().extension() == ".scene") start.push_back(e.path().stem().string());
        packs.push_back({p.at("file"), scene, stage, Closure(start, Roots{{stage, assetDir}}, stop)});
      }
    } else {
      const std::string scene = game.at("scene");
      std::vector<std::string> start(own.begin(), own.end());
      Reach reach = Closure(start, built, stop);
      if (reach.scenes.empty()) throw std::runtime_error("the built content has no scene " + scene);
      packs.push_back({scene + ".pack", scene, {}, reach});
    }
  }

  // The shell: the intro's reach and every built-in scene no game reaches.
  std::set<std::string> reachedByGames, namedByGames;
  for (const WebPack& p : packs) {
    reachedByGames.insert(p.reach.scenes.begin(), p.reach.scenes.end());
    namedByGames.insert(p.reach.files.begin(), p.reach.files.end());
  }
  std::vector<std::string> shellStart = {kFirstScene};
  for (const auto& e : fs::directory_iterator(fs::path(assetDir) / "scenes")) {
    const std::string name = e.path().stem().string();
    if (e.path().extension() == ".scene" && !reachedByGames.count(name) && !intro.scenes.count(name))
      shellStart.push_back(name);
  }
  const Reach shell = Closure(shellStart, built, gameScenes);
  // A file no scene names is kept only outside the games' folders: one in
  // theirs (an outline no scene shows) is of no use to the page.
  std::set<std::string> gameFolders;
  for (const std::string& rel : namedByGames)
    if (!shell.files.count(rel)) gameFolders.insert(FolderOf(rel));
  auto preloaded = [&](const std::string& rel) {
    if (shell.files.count(rel) || !Packable(rel) || rel.starts_with("fonts/")) return true;
    return !namedByGames.count(rel) && !gameFolders.count(FolderOf(rel));
  };

  fs::remove_all(outAssets);
  for (const auto& e : fs::recursive_directory_iterator(assetDir)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), assetDir).generic_string();
    if (fs::path(rel).filename().string().starts_with(".") || !preloaded(rel)) continue;
    fs::create_directories((fs::path(outAssets) / rel).parent_path());
    fs::copy_file(e.path(), fs::path(outAssets) / rel, fs::copy_options::overwrite_existing);
  }

  fs::create_directories(outPacks);
  // Beside the preloaded content, out of the page's folder the packs are served from.
  const fs::path staging = fs::path(outAssets).parent_path() / "packs-staging";
  std::vector<std::string> listArgs = {packTool, "list", (fs::path(outPacks) / "packs.list").string(), "--key", signingKey};
  for (const WebPack& p : packs) {
    const fs::path stage = staging / p.name;
    fs::remove_all(stage);
    fs::create_directories(stage);
    if (!p.stagedBy.empty()) fs::copy(p.stagedBy, stage, fs::copy_options::recursive);
    const Roots from{p.stagedBy.empty() ? std::vector<fs::path>{assetDir} : std::vector<fs::path>{p.stagedBy, assetDir}};
    for (const std::string& rel : p.reach.files) {
      if (fs::exists(stage / rel) || preloaded(rel)) continue;
      fs::create_directories((stage / rel).parent_path());
      fs::copy_file(*from.Find(rel), stage / rel);
    }
    const std::string out = (fs::path(outPacks) / p.file).string();
    RunTool({packTool, "build", stage.string(), out, "--name", p.name, "--key", signingKey});
    listArgs.push_back(out);
  }
  RunTool(listArgs);
}

}  // namespace scenegen

// The scene generators by name, as a game's manifest (src/games/<game>/
// game.json) names them for each of its packs and built-in scenes. A
// generator writes the scene into a staging folder and lists the built
// assets it uses, which travel with a pack.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kit/objects.h"

namespace scenegen {

struct GeneratorInput {
  std::string scene;     // the scene's name
  std::string recipe;    // the game's scene table, when it has one
  std::string assetDir;  // the built assets
  std::string stageDir;  // the scene goes to <stageDir>/scenes/<scene>.scene
  Json game;             // the game's manifest
};
struct Generator {
  std::vector<std::string> (*write)(const GeneratorInput& in);
  // Asset folders a pack leaves out: the app already holds them.
  std::vector<std::string> builtInFolders;
};

// Every generator, by the name a manifest gives it.
const std::map<std::string, Generator>& Generators();

// The main pack table (the main menu's and the classic hub's) as the
// manifests give it, by pack index; an index no game uses is empty.
struct MainPack {
  std::string file;   // on the pack server
  std::string scene;  // also the stored file's name
};
std::vector<MainPack> MainPackTable(const std::vector<std::string>& manifests);

}  // namespace scenegen

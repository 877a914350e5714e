/*
 * Maps the names used in manifests to the scene writers, and merges the manifests' packs into one
 * table. Small functions without captures adapt each writer's own parameters to the common
 * GeneratorInput, so a caller can look up a name and run it without knowing the writer.
 */
#include "games.h"

#include <stdexcept>

#include "kit/json_io.h"
#include "alphabet_scene.h"
#include "animals_scene.h"
#include "clocks_scene.h"
#include "colors_scene.h"
#include "fruit_buyers_scene.h"
#include "numbers_scene.h"
#include "shapes_scene.h"
#include "star_scene.h"

namespace scenegen {

const std::map<std::string, Generator>& Generators() {
  static const std::map<std::string, Generator> all = {
      {"alphabet", {[](const GeneratorInput& in) { return WriteAlphabetScene(in.recipe, in.assetDir, in.stageDir); }}},
      {"animals",
       {[](const GeneratorInput& in) {
          // This writer takes the full scene path instead of the staging folder and reports no
          // assets, so the list is empty.
          WriteAnimalsScene(in.recipe, in.assetDir, in.stageDir + "/scenes/" + in.scene + ".scene");
          return std::vector<std::string>{};
        }}},
      {"clocks", {[](const GeneratorInput& in) { return WriteClocksScene(in.recipe, in.assetDir, in.stageDir); }}},
      {"colors", {[](const GeneratorInput& in) { return WriteColorsScene(in.recipe, in.assetDir, in.stageDir); }}},
      {"fruit_buyers",
       {[](const GeneratorInput& in) { return WriteFruitBuyersScene(in.recipe, in.assetDir, in.stageDir); },
        {"rigs/fruit_buyers/"}}},
      {"numbers",
       {[](const GeneratorInput& in) {
          std::vector<std::string> files;
          // A false result means the scene name is unknown; throwing keeps it from passing as a
          // scene without assets.
          if (!WriteNumbersScene(in.scene, in.stageDir, files))
            throw std::runtime_error("the numbers generator has no scene " + in.scene);
          return files;
        }}},
      {"shapes", {[](const GeneratorInput& in) { return WriteShapesScene(in.recipe, in.assetDir, in.stageDir); }}},
      {"star", {[](const GeneratorInput& in) { return WriteStarScene(in.recipe, in.game.value("coins", 0), in.stageDir); }}},
  };
  return all;
}

std::vector<MainPack> MainPackTable(const std::vector<std::string>& manifests) {
  std::vector<MainPack> table;
  for (const std::string& path : manifests) {
    const Json game = ReadJson(path);
    for (const Json& p : game.value("packs", Json::array())) {
      if (p.contains("table")) continue;  // a sub-menu's own table
      const int index = p.at("index");
      // The limit keeps a mistyped index from growing the table without bound.
      if (index < 0 || index >= 1000) throw std::runtime_error(path + ": pack index " + std::to_string(index));
      // Grows only as far as needed: index 7 in a table of 3 makes it 8 long, with 3 to 6 left
      // empty. The reference below is taken afterwards, as resizing may move the entries.
      if (table.size() <= static_cast<size_t>(index)) table.resize(static_cast<size_t>(index) + 1);
      MainPack& entry = table[static_cast<size_t>(index)];
      // A filled scene name marks the index as taken, within one manifest or across several.
      if (!entry.scene.empty()) throw std::runtime_error(path + ": pack index " + std::to_string(index) + " is another game's");
      entry = {p.at("file"), p.at("scene")};
    }
  }
  return table;
}

}  // namespace scenegen

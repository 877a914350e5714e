// The generated Animals scene: the tutorial's veils. The steps play in
// order, so at each step the earlier pieces are in place and the later
// ones lie where they were scattered; a step veils exactly those later
// ones, so no veil sits over empty board and no other piece can be taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;
using Spot = std::pair<long, long>;  // a position in hundredths of a unit

const std::string kScene = std::string(KUDAK_ASSETS_BUILT) + "/scenes/1_Animals.scene";

// The object at a scene path ("/A/B"), or nullptr.
const json* Find(const json& scene, const std::string& path) {
  const json* list = &scene["objects"];
  const json* found = nullptr;
  size_t at = 1;
  while (at <= path.size()) {
    size_t end = std::min(path.find('/', at), path.size());
    const std::string name = path.substr(at, end - at);
    found = nullptr;
    for (const json& o : *list)
      if (o.value("name", "") == name) found = &o;
    if (!found) return nullptr;
    static const json kNone = json::array();
    list = found->contains("children") ? &(*found)["children"] : &kNone;
    at = end + 1;
  }
  return found;
}

const json* Component(const json& object, const std::string& type) {
  if (!object.contains("components")) return nullptr;
  for (const json& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

Spot SpotOf(const json& xy) {
  return {std::lround(xy[0].get<double>() * 100), std::lround(xy[1].get<double>() * 100)};
}

TEST(AnimalsScene, EachTutorialStepVeilsThePiecesStillScatteredAndNothingElse) {
  std::ifstream in(kScene);
  ASSERT_TRUE(in) << kScene;
  const json scene = json::parse(in, nullptr, false);
  ASSERT_TRUE(scene.is_object()) << kScene;
  const json* game = Find(scene, "/Game");
  ASSERT_TRUE(game);
  const json* controller = Component(*game, "AnimalsPuzzle_GamePlay");
  ASSERT_TRUE(controller);
  const json& steps = (*controller)["tutorials"];
  ASSERT_GE(steps.size(), 2u);

  // Where each step's piece lies scattered: the structure scatters pair i
  // to incorrectPositions[i], around the world origin.
  const std::string first = steps[0]["shapePiece"].get<std::string>();
  const json* animal = Find(scene, first.substr(0, first.find('/', 1)));
  ASSERT_TRUE(animal) << first;
  const json* structure = Component(*animal, "AnimalPuzzleStructure");
  ASSERT_TRUE(structure);
  const json& pairs = (*structure)["shapeAndShapeMapList"];
  ASSERT_EQ(pairs.size(), steps.size()) << "a step for every piece";
  std::vector<Spot> scattered;
  for (const json& step : steps) {
    auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const json& p) { return p["shapePiece"] == step["shapePiece"]; });
    ASSERT_NE(pair, pairs.end()) << step["shapePiece"];
    scattered.push_back(SpotOf((*structure)["incorrectPositions"][static_cast<size_t>(pair - pairs.begin())]));
  }

  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string stepPath = steps[i]["blockScreen"]["blockScreen"].get<std::string>();
    const json* step = Find(scene, stepPath);
    ASSERT_TRUE(step) << stepPath;
    std::vector<Spot> veiled, expected(scattered.begin() + static_cast<long>(i) + 1, scattered.end());
    for (const json& veil : step->value("children", json::array())) {
      EXPECT_EQ(veil.value("layer", ""), "BlockTouch") << stepPath;
      veiled.push_back(SpotOf(veil["position"]));
    }
    std::sort(veiled.begin(), veiled.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(veiled, expected) << stepPath << ": veils where pieces " << i + 2 << ".." << steps.size()
                                << " lie scattered";
  }
}

}  // namespace

// The generated fruit stall: goods a child may take for each other are
// look-alikes in the scene, so no row shows one beside the other when a
// customer asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in, nullptr, false);
}

const json* StallController(const json& scene) {
  for (const json& o : scene["objects"]) {
    if (!o.contains("components")) continue;
    for (const json& c : o["components"])
      if (c.value("type", "") == "Dokkan_GamePlay") return &c;
  }
  return nullptr;
}

struct LookAlikePair {
  const char* asked;
  const char* alike;
};

class StallLookAlikes : public ::testing::TestWithParam<LookAlikePair> {};

TEST_P(StallLookAlikes, ShareAGroup) {
  const json recipe = ReadJson(std::string(KUDAK_ASSETS_SOURCE) + "/fruit_buyers/scene.json");
  const json scene = ReadJson(std::string(KUDAK_PACKS_STAGED) + "/3_Fruites_Buyers/scenes/3_Fruites_Buyers.scene");
  ASSERT_TRUE(recipe.is_object() && scene.is_object());
  const json* stall = StallController(scene);
  ASSERT_TRUE(stall);
  const auto goods = recipe["goods"].get<std::vector<std::string>>();
  auto index = [&](const std::string& name) { return std::find(goods.begin(), goods.end(), name) - goods.begin(); };
  const long asked = index(GetParam().asked), alike = index(GetParam().alike);
  ASSERT_LT(asked, static_cast<long>(goods.size()));
  ASSERT_LT(alike, static_cast<long>(goods.size()));
  bool shared = false;
  for (const json& group : stall->value("lookAlikes", json::array())) {
    const auto members = group.get<std::vector<long>>();
    shared = shared || (std::ranges::count(members, asked) && std::ranges::count(members, alike));
  }
  EXPECT_TRUE(shared);
}

// The girl asks for grapes, grandma for cucumber, grandpa for an orange.
INSTANTIATE_TEST_SUITE_P(Goods, StallLookAlikes,
                         ::testing::Values(LookAlikePair{"angoor", "tameshk"}, LookAlikePair{"khiar", "kadoo"},
                                           LookAlikePair{"porteghal", "narengi"},
                                           LookAlikePair{"porteghal", "zard_aloo"}),
                         [](const auto& c) { return std::string(c.param.asked) + "_" + c.param.alike; });

}  // namespace

// The generated fruit stall: its customers together ask for every good it
// sells, each in a voice line of its own and a look of its own; goods a
// child may take for each other are look-alikes in the scene, so no row
// shows one beside the other when a customer asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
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

const std::string kStall = std::string(KUDAK_PACKS_STAGED) + "/3_Fruites_Buyers/";

json StagedScene() { return ReadJson(kStall + "scenes/3_Fruites_Buyers.scene"); }

// Every Kharidar of the scene, with its object's name and rig.
struct Customer {
  std::string name;
  std::string rig;
  json kharidar;
};

std::vector<Customer> Customers(const json& scene) {
  std::vector<Customer> out;
  for (const json& o : scene["objects"]) {
    Customer c{o.value("name", ""), "", nullptr};
    for (const json& comp : o.value("components", json::array())) {
      if (comp.value("type", "") == "SkeletalAnimation") c.rig = comp.value("skeletonData", "");
      if (comp.value("type", "") == "Kharidar") c.kharidar = comp;
    }
    if (!c.kharidar.is_null()) out.push_back(c);
  }
  return out;
}

bool Staged(const std::string& file) { return std::filesystem::is_regular_file(kStall + file); }

TEST(StallCustomers, TogetherAskForEveryGoodTheStallSells) {
  const json scene = StagedScene();
  ASSERT_TRUE(scene.is_object());
  const json* stall = StallController(scene);
  ASSERT_TRUE(stall);
  const std::vector<Customer> customers = Customers(scene);
  EXPECT_GE(customers.size(), 8u);
  EXPECT_EQ((*stall)["kharidarha"].size(), customers.size()) << "the game plays every customer of the scene";
  const size_t goods = (*stall)["draggedFruits"].size();
  ASSERT_EQ(goods, 39u);
  std::set<int> asked;
  for (const Customer& c : customers)
    for (const json& a : c.kharidar["abillities"]) asked.insert(a["miveType"].get<int>());
  std::vector<int> never;
  for (int g = 0; g < static_cast<int>(goods); ++g)
    if (!asked.count(g)) never.push_back(g);
  EXPECT_TRUE(never.empty()) << "goods no customer asks for, the first: " << never.front();
}

TEST(StallCustomers, EachGreetsAndOrdersInItsOwnStagedVoiceLines) {
  std::set<std::string> lines;
  for (const Customer& c : Customers(StagedScene())) {
    for (const char* field : {"hiAudio", "thanksAudio", "badChoiseAudio", "goodbuyAudio"}) {
      const std::string line = c.kharidar.value(field, "");
      EXPECT_TRUE(Staged(line)) << c.name << "." << field << ": " << line;
      EXPECT_TRUE(lines.insert(line).second) << c.name << " shares " << line;
    }
    EXPECT_FALSE(c.kharidar["abillities"].empty()) << c.name;
    for (const json& a : c.kharidar["abillities"]) {
      const std::string line = a.value("purchaseDialog", "");
      EXPECT_TRUE(Staged(line)) << c.name << " orders good " << a["miveType"] << " in " << line;
      EXPECT_TRUE(lines.insert(line).second) << c.name << " shares " << line;
    }
  }
}

// Each customer's body and head are pictures of its own, so no two look
// the same at the counter.
TEST(StallCustomers, EachLooksItsOwn) {
  std::set<std::string> pictures;
  for (const Customer& c : Customers(StagedScene())) {
    const json rig = ReadJson(kStall + c.rig);
    ASSERT_TRUE(rig.is_object()) << c.name << ": " << c.rig;
    for (const json& part : rig["parts"]) {
      const std::string name = part.value("name", "");
      if (name != "body" && name != "head") continue;
      const std::string picture = part.value("sprite", "");
      ASSERT_TRUE(Staged(picture)) << c.name << " " << name << ": " << picture;
      std::ifstream in(kStall + picture, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      EXPECT_TRUE(pictures.insert(bytes).second) << c.name << "'s " << name << " is another customer's";
    }
  }
  EXPECT_GE(pictures.size(), 16u);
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

// The girl asks for grapes, grandma for cucumber, grandpa for an orange;
// the mother for blackberries, blueberries and a tangerine, the chef for
// garlic and celery, the auntie for a marrow, green beans and a cabbage.
INSTANTIATE_TEST_SUITE_P(Goods, StallLookAlikes,
                         ::testing::Values(LookAlikePair{"angoor", "tameshk"}, LookAlikePair{"khiar", "kadoo"},
                                           LookAlikePair{"porteghal", "narengi"},
                                           LookAlikePair{"porteghal", "zard_aloo"},
                                           LookAlikePair{"tameshk", "blue_berry"},
                                           LookAlikePair{"narengi", "zard_aloo"}, LookAlikePair{"sir", "piaz"},
                                           LookAlikePair{"karafs", "loobia_sabz"},
                                           LookAlikePair{"kadoo", "khiar"},
                                           LookAlikePair{"loobia_sabz", "nokhod_farangi"},
                                           LookAlikePair{"kalam_pich", "kahoo"}),
                         [](const auto& c) { return std::string(c.param.asked) + "_" + c.param.alike; });

}  // namespace

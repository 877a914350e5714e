/*
 * Builds the stall scene from a recipe of goods and customers, and writes one small rig per good
 * beside it. A good's index in the recipe's goods list is its identity throughout: the customers'
 * wishes, the basket pictures, the loose goods and the look-alike groups all use that number, so
 * these lists must keep the same order. The helpers return scene objects and add the assets they
 * use to a shared `files` list, which the writer sorts, clears of repeats and returns. Customers
 * and templates are found by path, so object names and paths have to agree.
 */
#include "fruit_buyers_scene.h"

#include <algorithm>
#include <filesystem>

#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/ui.h"
#include "kit/world.h"

namespace scenegen {
namespace {

using namespace kit;
namespace fs = std::filesystem;

const Controller kGame{"Game", "Dokkan_GamePlay"};
const Path kTemplates = "/Templates";
const Path kWinPanel = "/WinPanel";
const Path kMarkers = "/Markers";
const std::string kPictures = "pictures/fruit_buyers/";

constexpr double kSlotY = -3.35, kSlotSpacing = 3.0;
constexpr double kCustomerY = 0.55;

// DraggedFruit's `type` is written under "fields", as the component's own
// "type" key names the component.
// The loose good: its picture, swelling while held, fading into the
// customer's basket when taken.
Json GoodRig(const std::string& picture) {
  // "play" is the default animation, and its pulse has a duration of 0.8, the same as the "drop"
  // fade. The size of 1.9 by 1.9 matches the good's picture in the basket, so a good keeps its
  // size between the two.
  return Json{{"picture", picture},
              {"size", Vec(1.9, 1.9)},
              {"default", "play"},
              {"animations", Json{{"play", Json{{"motion", "pulse"}, {"amplitude", 1.0}, {"duration", 0.8}}},
                                  {"drop", Json{{"motion", "fadeout"}, {"duration", 0.8}}}}}};
}

// The basket template: three basket pictures and every good's picture,
// all hidden until Initialize shows one of each.
Json BasketTemplate(const std::vector<std::string>& goods, std::vector<std::string>& files) {
  Json basket = Hidden("Sabad");
  basket["layer"] = "SabadeMive";
  Json children = Json::array();
  Json sabadha = Json::array(), mives = Json::array();
  for (int i = 1; i <= 3; ++i) {
    // The name serves both as the child's name and as the last part of its path in `sabadha`, so
    // the component's list follows the order of the pictures, 1 to 3.
    const std::string n = "Basket" + std::to_string(i), sprite = kPictures + "sabad_" + std::to_string(i) + ".png";
    Json o = Hidden(n);
    o["position"] = Vec(0, -0.3);
    o["components"] = Json::array({Sprite(sprite, 2.9, 1.55, 8)});
    children.push_back(o);
    sabadha.push_back(kTemplates / "Sabad" / n);
    files.push_back(sprite);
  }
  for (size_t i = 0; i < goods.size(); ++i) {
    // The same index i numbers the FruitType and the entry in `mives`. Order 9 draws the good over
    // the basket's 8, as if it lay on top.
    const std::string n = "Good_" + goods[i], sprite = kPictures + goods[i] + ".png";
    Json o = Hidden(n);
    o["position"] = Vec(0, 0.55);
    o["components"] = Json::array({Sprite(sprite, 1.9, 1.9, 9), Comp("FruitType", {{"fruitType", i}})});
    children.push_back(o);
    mives.push_back(kTemplates / "Sabad" / n);
    files.push_back(sprite);
  }
  // The hit area takes in both pictures. It reaches from -1.15 to 1.55 in height, while the basket
  // starts at -1.075 (-0.3 less half of 1.55) and the good ends at 1.5 (0.55 plus half of 1.9).
  basket["components"] = Json::array({BoxArea(2.9, 2.7, 0, 0.2), Comp("SabadeMive", {{"sabadha", sabadha}, {"mives", mives}})});
  basket["children"] = children;
  return basket;
}

// Makes one hidden customer, with `asks` holding indices into `goods`. The customer's name builds
// the rig, voice and picture paths, so it must match the asset names exactly.
Json Customer(const std::string& who, const Json& asks, const std::vector<std::string>& goods,
              std::vector<std::string>& files) {
  const std::string rig = "rigs/kharidar_" + who + ".rig", voices = "voices/fruit_buyers/" + who + "_";
  Json o = Hidden("Kharidar_" + who);
  o["layer"] = "Kharidar";
  // The same spot as the "Start" marker, so a change to one belongs in the other too.
  o["position"] = Vec(-14, kCustomerY);
  Json abillities = Json::array();
  for (const Json& a : asks) {
    const int i = a.get<int>();
    // One spoken line for each wish, named after the good and not its number: `who` followed by
    // "_wants_" and the good. The checked at() throws for an index outside the list, including a
    // negative one, which becomes a huge size_t.
    const std::string line = voices + "wants_" + goods.at(static_cast<size_t>(i)) + ".wav";
    abillities.push_back(Json{{"miveType", i}, {"purchaseDialog", line}});
    files.push_back(line);
  }
  for (const char* k : {"hi", "thanks", "wrong", "bye"}) files.push_back(voices + k + ".wav");
  // The body and head pictures are named by no component here, so they are listed by hand next to
  // the rig.
  for (const char* p : {"_body.png", "_head.png"}) files.push_back(kPictures + who + p);
  files.push_back(rig);
  o["components"] = Json::array(
      {Comp("SkeletalAnimation", {{"skeletonData", rig}, {"startingAnimation", "Idle"}, {"sortingOrder", 0}}),
       BoxArea(4.2, 7.2, 0.3, 0),
       Comp("Kharidar", {{"abillities", abillities},
                         {"hiAudio", voices + "hi.wav"},
                         {"thanksAudio", voices + "thanks.wav"},
                         {"badChoiseAudio", voices + "wrong.wav"},
                         {"goodbuyAudio", voices + "bye.wav"}})});
  return o;
}

// The recipe's look-alike groups, by the goods' names, as groups of goods.
Json LookAlikes(const Json& recipe, const std::vector<std::string>& goods, const std::string& recipePath) {
  Json groups = Json::array();
  // The groups are optional: a recipe without them gives an empty list, not an error.
  if (!recipe.contains("lookAlikes")) return groups;
  for (const Json& names : recipe.at("lookAlikes")) {
    Json group = Json::array();
    for (const Json& name : names) {
      const auto at = std::find(goods.begin(), goods.end(), name.get<std::string>());
      if (at == goods.end())
        throw std::runtime_error(recipePath + ": lookAlikes names '" + name.get<std::string>() +
                                 "', which the stall does not sell");
      // The distance from the start of the list is the good's index, the number used by the other
      // components. A name found third in `goods` is stored as 2.
      group.push_back(at - goods.begin());
    }
    if (group.size() < 2) throw std::runtime_error(recipePath + ": a lookAlikes group needs two goods or more");
    groups.push_back(group);
  }
  return groups;
}

// Places a picture and records its file in one step, so what is drawn and what is returned cannot
// drift apart.
Json Picture(const std::string& name, double x, double y, const std::string& sprite, double w, double h, int order,
             std::vector<std::string>& files) {
  Json o = At(name, x, y);
  o["components"] = Json::array({Sprite(sprite, w, h, order)});
  files.push_back(sprite);
  return o;
}

}  // namespace

std::vector<std::string> WriteFruitBuyersScene(const std::string& recipePath, const std::string& assetDir,
                                               const std::string& stageDir) {
  (void)assetDir;
  const Json recipe = ReadJson(recipePath);
  const fs::path stage(stageDir);
  const auto goods = recipe.at("goods").get<std::vector<std::string>>();
  // The count is fixed, so adding or removing a good in the recipe means changing this number as
  // well. The check runs before any rig is written.
  if (goods.size() != 39) throw std::runtime_error(recipePath + ": the stall sells 39 goods, the recipe lists " +
                                                   std::to_string(goods.size()));
  std::vector<std::string> files = {"sounds/fruit_buyers_baskets_up.wav", "sounds/fruit_buyers_baskets_down.wav"};

  Json objects = Json::array({MainCamera("#b3e5fc"), TouchRelay()});
  // The sorting orders set the depth: backdrop -20, customers 0, awning 3, stall 5, baskets 8 and
  // 9, loose goods 12. A customer therefore passes behind the awning and the counter, and a held
  // good stays in front of the baskets.
  objects.push_back(Picture("Backdrop", 0, 0, kPictures + "shop_bg.png", kCoverWidth / 100, kCoverHeight / 100, -20, files));
  objects.push_back(Picture("Awning", 0, 5.25, kPictures + "awning.png", 25.7, 3.48, 3, files));
  objects.push_back(Picture("Stall", 0, -3.3, kPictures + "stall.png", 25.7, 5.6, 5, files));

  Json markers = Obj(kMarkers.name());
  markers["children"] = Json::array({At("Start", -14, kCustomerY), At("Front", -0.2, kCustomerY), At("End", 14, kCustomerY)});
  Json slots = Json::array();
  for (int i = 0; i < 6; ++i) {
    const std::string n = "Slot" + std::to_string(i);
    // Subtracting 2.5 centres the six slots on x = 0: i = 0 gives -7.5, i = 2 gives -1.5 and i = 5
    // gives 7.5. With another number of slots, 2.5 must become half of that number less one half.
    markers["children"].push_back(At(n, (i - 2.5) * kSlotSpacing, kSlotY));
    slots.push_back(kMarkers / n);
  }
  objects.push_back(markers);

  Json customers = Json::array();
  for (const auto& [who, asks] : recipe.at("customers").items()) {
    objects.push_back(Customer(who, asks, goods, files));
    // Repeats the object name given in Customer; the object is added at the top level, so its path
    // is only a slash and the name.
    customers.push_back("/Kharidar_" + who);
  }

  // The templates' root is hidden, which keeps the loose goods below it out of sight even though
  // they are made with Obj.
  Json templates = Hidden(kTemplates.name());
  templates["children"] = Json::array({BasketTemplate(goods, files)});
  Json dragged = Json::array();
  for (size_t i = 0; i < goods.size(); ++i) {
    const std::string rig = "rigs/fruit_buyers/" + goods[i] + ".rig";
    // This rig is made here and goes straight into the staging folder, so it is left out of
    // `files`, which lists assets built beforehand. The scene refers to it by the same relative
    // path.
    WriteJsonFile((stage / rig).string(), GoodRig(kPictures + goods[i] + ".png"));
    Json o = Obj("Loose_" + goods[i]);
    o["components"] = Json::array({Comp("SkeletalAnimation", {{"skeletonData", rig}, {"sortingOrder", 12}}),
                                   Comp("DraggedFruit", {{"fields", Json{{"type", i}}}})});
    templates["children"].push_back(o);
    // Entries are added in goods order, so draggedFruits[i] is the template whose type is i.
    dragged.push_back(kTemplates / ("Loose_" + goods[i]));
  }
  objects.push_back(templates);
  objects.push_back(MascotWinPanel(kWinPanel, 0, 0.4));
  objects.push_back(BoardCanvas(kGame));
  objects.push_back(PausePanel(kGame));
  objects.push_back(ControllerObject(kGame, {{"draggedFruitShiftAmount", Vec(0, 0.9)},
                                             {"startPosition", kMarkers / "Start"},
                                             {"frontPosition", kMarkers / "Front"},
                                             {"endPosition", kMarkers / "End"},
                                             {"inOutWalkDuration", 2.5},
                                             {"kharidarha", customers},
                                             {"draggedFruits", dragged},
                                             {"winAnimPanel", kWinPanel},
                                             {"winSound", "sounds/win.wav"},
                                             {"entekhabeBad", "sounds/wrong.wav"},
                                             {"sabadeMiveTemplate", kTemplates / "Sabad"},
                                             {"sabadhaPosition", slots},
                                             {"chidehShodaneSabadhs", "sounds/fruit_buyers_baskets_up.wav"},
                                             {"penhanShodaneSabadhs", "sounds/fruit_buyers_baskets_down.wav"},
                                             {"lookAlikes", LookAlikes(recipe, goods, recipePath)},
                                             {"pausePanel", kPausePanel}}));
  WriteScene((stage / "scenes" / (recipe.at("scene").get<std::string>() + ".scene")).string(), objects);
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

}  // namespace scenegen

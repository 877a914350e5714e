/*
 * Turns the colours recipe into a scene file and a sorted list of the assets that go with it. The
 * writer checks the recipe, lays out the places, then adds a jar, a name label and a bucket for
 * each colour, collecting as it goes the paths and files that the controller object and the final
 * check need. A colour's position in the recipe is its number everywhere, and objects refer to
 * each other by path, so the names given to objects and the paths built from them must change
 * together. The files are checked before the scene is written, so a missing asset leaves no new
 * scene behind.
 */
#include "colors_scene.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/ui.h"
#include "kit/world.h"

namespace scenegen {
namespace {

using namespace kit;
namespace fs = std::filesystem;

const Controller kGame{"Game", "Rangha_GamePlay"};
const Path kPlaces = "/Places";
const Path kWinPanel = "/WinPanel";

// Gives the colour part of an object's name: "red" becomes "Red", so its jar is "Jar_Red". The
// cast to unsigned char is needed because toupper is undefined for negative char values, and an
// empty name is returned as it is.
std::string Title(std::string name) {
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// Reads one number of a recipe pair and throws if it is absent or not a number. Inside this
// unnamed namespace it hides the kit function of the same name, which is why objects are made here
// with kit::At.
double At(const Json& pair, int i) { return pair.at(i).get<double>(); }

// The jar on the hit layer "MiddleBucket", its animation on a child, and
// the points a pouring bucket stands at, either side of it.
Json Jar(const std::string& color, int type, const Json& jar) {
  const std::string name = "Jar_" + Title(color);
  // The path starts at the scene's root, so it holds only while the caller adds the jar to the
  // top-level objects and not under a parent.
  const Path path("/" + name);
  Json o = OnLayer(name, "MiddleBucket", At(jar.at("at"), 0), At(jar.at("at"), 1));
  Json art = Obj("Art");
  art["components"] = Json::array({Comp("SkeletalAnimation", {{"skeletonData", "rigs/jar_" + color + ".rig"},
                                                              {"sortingOrder", 5}})});
  // The recipe gives only the right-hand point; the left one is its mirror image. With pourFrom
  // [2, 1], PourRight stands at (2, 1) and PourLeft at (-2, 1).
  const double px = At(jar.at("pourFrom"), 0), py = At(jar.at("pourFrom"), 1);
  o["children"] = Json::array({art, kit::At("PourLeft", -px, py), kit::At("PourRight", px, py)});
  o["components"] = Json::array({BoxArea(At(jar.at("area"), 0), At(jar.at("area"), 1)),
                                 Comp("MiddleBucket", {{"colorType", type},
                                                       {"skelAnim", path / "Art"},
                                                       {"rightBucketPosition", path / "PourRight"},
                                                       {"leftBucketPosition", path / "PourLeft"}})});
  return o;
}

// Every bucket is written at the same first place; the full list of places goes to the controller
// as bucketPositions. Its sorting order of 10 draws it over the jar (5) and the label (4).
Json Bucket(const std::string& color, int type, const Json& firstPlace, const Json& area) {
  const std::string name = "Bucket_" + Title(color);
  Json o = OnLayer(name, "Bucket", At(firstPlace, 0), At(firstPlace, 1));
  Json art = Obj("Art");
  art["components"] = Json::array({Comp("SkeletalAnimation", {{"skeletonData", "rigs/bucket_" + color + ".rig"},
                                                              {"sortingOrder", 10}})});
  o["children"] = Json::array({art});
  o["components"] = Json::array({BoxArea(At(area, 0), At(area, 1)),
                                 Comp("Bucket", {{"colorType", type}, {"skelAnim", Path("/" + name) / "Art"}})});
  return o;
}

}  // namespace

std::vector<std::string> WriteColorsScene(const std::string& recipePath, const std::string& assetDir,
                                          const std::string& stageDir) {
  const Json recipe = ReadJson(recipePath);
  const auto colors = recipe.at("colors").get<std::vector<std::string>>();
  const Json& places = recipe.at("places");
  // Both counts are checked before anything is built. This also covers the later use of places[0]
  // for the buckets.
  if (colors.size() < 4 || places.size() != 4)
    throw std::runtime_error(recipePath + ": the colours game needs at least four colours and exactly four places");
  const std::string background = recipe.at("background");
  std::vector<std::string> files = {background, "voices/colors/rahnama.wav", "voices/colors/afarin.wav",
                                    "pictures/colors/jar_back.png"};

  // Made with Obj because this background is shown from the start, while the kit's Board gives a
  // hidden one.
  Json board = Obj("Board");
  board["components"] = Json::array({Comp("SpriteRenderer", {{"sprite", background},
                                                             {"size", Vec(kCoverWidth / 100, kCoverHeight / 100)},
                                                             {"sortingLayer", "Background"}})});
  Json objects = Json::array({MainCamera(recipe.value("cameraColor", "#e1f5fe")), TouchRelay(), board});
  Json placeRoot = Obj(kPlaces.name());
  placeRoot["children"] = Json::array();
  Json placeList = Json::array();
  for (size_t i = 0; i < places.size(); ++i) {
    // Names count from 1 while the list counts from 0: places[0] becomes "/Places/Place1" and is
    // the first entry of bucketPositions.
    const std::string n = "Place" + std::to_string(i + 1);
    placeRoot["children"].push_back(kit::At(n, At(places[i], 0), At(places[i], 1)));
    placeList.push_back(kPlaces / n);
  }
  objects.push_back(placeRoot);

  Json categories = Json::array(), buckets = Json::array();
  const Json& label = recipe.at("label");
  for (size_t i = 0; i < colors.size(); ++i) {
    const std::string& c = colors[i];
    const int type = static_cast<int>(i);  // the recipe lists the colours in their enumeration order
    objects.push_back(Jar(c, type, recipe.at("jar")));
    const std::string nameObject = "Name_" + Title(c);
    Json name = kit::At(nameObject, At(label.at("at"), 0), At(label.at("at"), 1));
    name["components"] = Json::array({Sprite("pictures/colors/label_" + c + ".png", At(label.at("size"), 0),
                                             At(label.at("size"), 1), 4)});
    objects.push_back(name);
    objects.push_back(Bucket(c, type, places[0], recipe.at("bucketArea")));
    // Ties the colour's number to its jar, label and voice. These paths repeat the names given
    // above and in Jar, so a rename on one side only would leave them pointing at nothing.
    categories.push_back(Json{{"colorType", type},
                              {"middleBucket", Path("/Jar_" + Title(c))},
                              {"name", Path("/" + nameObject)},
                              {"colorNameAudio", "voices/colors/" + c + ".wav"}});
    buckets.push_back(Path("/Bucket_" + Title(c)));
    // Lists more than the scene names itself: the bucket, stream, paint and jar front pictures
    // appear in no component here, yet they are checked and returned with the rigs. A new picture
    // for each colour has to be added to this list to be carried.
    for (const std::string& f : {"pictures/colors/bucket_" + c + ".png", "pictures/colors/stream_" + c + ".png",
                                 "pictures/colors/paint_" + c + ".png", "pictures/colors/jar_front_" + c + ".png",
                                 "pictures/colors/label_" + c + ".png", "rigs/bucket_" + c + ".rig",
                                 "rigs/jar_" + c + ".rig", "voices/colors/" + c + ".wav"})
      files.push_back(f);
  }
  objects.push_back(MascotWinPanel(kWinPanel, 0, -0.5));
  objects.push_back(BoardCanvas(kGame));
  objects.push_back(PausePanel(kGame));
  const Json& shift = recipe.at("draggedShiftAmount");
  objects.push_back(ControllerObject(kGame, {{"colorsCategoryList", categories},
                                             {"bucketsList", buckets},
                                             {"bucketPositions", placeList},
                                             {"winAnimPanel", kWinPanel},
                                             {"draggedShiftAmount", Vec(At(shift, 0), At(shift, 1))},
                                             {"narratorRahnama", "voices/colors/rahnama.wav"},
                                             {"winSound", "sounds/win.wav"},
                                             {"entekhabeBad", "sounds/wrong.wav"},
                                             {"porShodaneSatleVasati", "voices/colors/afarin.wav"},
                                             {"pausePanel", kPausePanel}}));
  for (const std::string& f : files)
    if (!fs::exists(fs::path(assetDir) / f))
      throw std::runtime_error("the colours scene needs " + f + ", which the content build did not make");
  WriteScene((fs::path(stageDir) / "scenes" / (recipe.at("scene").get<std::string>() + ".scene")).string(), objects);
  // unique removes only neighbouring repeats, so the sort must come first. A colour listed twice
  // in the recipe would otherwise return its files twice.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

}  // namespace scenegen

/*
 * Assembles the scene in memory as one JSON array from the recipe and the kit's helpers, then
 * writes it out in a single step at the end.
 */
#include "star_scene.h"

#include <filesystem>

#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/ui.h"

namespace scenegen {

std::vector<std::string> WriteStarScene(const std::string& recipePath, int coins, const std::string& stageDir) {
  using namespace kit;
  // Only cameraColor has a fallback; a recipe without star or scene throws before the scene is
  // written.
  const Json recipe = ReadJson(recipePath);
  // The star's call, the home canvas and the controller object all take this one value, so they
  // agree on the target.
  const Controller game{"Game", "StarGame"};
  const std::string star = "pictures/star/star.png", prompt = "voices/star/tap_the_star.wav",
                    praise = "voices/star/well_done.wav", background = "pictures/shell/menu_bg.png";

  Json back = Obj("Background");
  // With raycastTarget off, the full-cover picture does not take taps meant for the star.
  back["components"] = Json::array(
      {Rect(kCoverWidth, kCoverHeight), Comp("Image", {{"sprite", background}, {"raycastTarget", false}})});
  const Json& at = recipe.at("star").at("at");
  Json canvas = Canvas("Canvas", 0);
  canvas["children"] = Json::array({back, Button("Star", at.at(0).get<double>(), at.at(1).get<double>(),
                                                 recipe.at("star").at("size").get<double>(), star,
                                                 Calls(game, {"TapStar"}))});
  const Json objects = Json::array({MainCamera(recipe.value("cameraColor", "#ffffff")), canvas, HomeCanvas(game),
                                    ControllerObject(game, {{"promptAudio", prompt},
                                                            {"wellDoneAudio", praise},
                                                            {"coins", coins}})});
  WriteScene((std::filesystem::path(stageDir) / "scenes" / (recipe.at("scene").get<std::string>() + ".scene")).string(),
             objects);
  // Listed by hand, not gathered from the objects: a picture or voice added above must be added
  // here too.
  return {star, prompt, praise, background};
}

}  // namespace scenegen

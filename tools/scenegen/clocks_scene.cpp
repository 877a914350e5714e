#include "clocks_scene.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/ui.h"
#include "kit/world.h"

namespace scenegen {
namespace {

namespace fs = std::filesystem;
using namespace kit;

const Controller kGame{"Game", "Clock_GamePlay"};
const Path kClock = "/Clock";

struct Hand {
  std::string name;
  std::string picture;
  double width, length;  // the picture's size; its tail reaches `tail` behind the pivot
  double tail;
  double grip;           // the hit area's width: wider than the hand, for a small finger
  int order;
  double rotation;       // where it stands when the scene opens
};

// A hand turns about its own object, which stands on the pivot; the
// picture and its hit area lie along it, pointing up at rotation 0.
Json HandObject(const Hand& h) {
  Json hand = At(h.name, 0, 0);
  hand["layer"] = "ClockNeedle";
  hand["rotation"] = h.rotation;
  hand["components"] = Json::array({Comp("PinnedRotationGesture", {{"pivot", kClock.str()}}),
                                    Comp("RotationApplier", {{"gesture", (kClock / h.name).str()}})});
  Json picture = At("Picture", 0, h.length / 2 - h.tail);
  picture["layer"] = "ClockNeedle";
  picture["components"] = Json::array({Sprite(h.picture, h.width, h.length, h.order), BoxArea(h.grip, h.length)});
  hand["children"] = Json::array({picture});
  return hand;
}

}  // namespace

std::vector<std::string> WriteClocksScene(const std::string& recipePath, const std::string& assetDir,
                                          const std::string& stageDir) {
  const Json recipe = ReadJson(recipePath);
  std::set<std::string> used;
  auto use = [&](const std::string& path) {
    if (!fs::exists(fs::path(assetDir) / path)) throw std::runtime_error(recipePath + ": the content has no " + path);
    used.insert(path);
    return path;
  };
  const double face = recipe.value("faceSize", 8.6);
  const double clockX = recipe.value("clockX", -2.7), clockY = recipe.value("clockY", -0.35);

  Json background = Board(recipe.value("background", "pictures/shell/menu_bg.png"));
  background["active"] = true;

  // The hour hand is drawn above the minute hand: it is the shorter one, so
  // where they lie over each other a finger still finds the minute hand
  // beyond the hour hand's tip.
  const Hand minute{"MinuteHand", use("pictures/clocks/clock_minute_hand.png"), 0.56, 3.6, 0.36, 1.3, 3, 0};
  const Hand hour{"HourHand", use("pictures/clocks/clock_hour_hand.png"), 0.62, 2.5, 0.36, 1.5, 4,
                  recipe.value("startRotationOfHourHand", 270.0)};
  Json clock = At(kClock.name(), clockX, clockY);
  Json faceObject = Obj("Face");
  faceObject["components"] = Json::array({Sprite(use("pictures/clocks/clock_face.png"), face, face, 1)});
  // The numbers lie above the hands, so a hand passing over one never hides it.
  Json digits = Obj("Digits");
  digits["components"] = Json::array({Sprite(use("pictures/clocks/clock_digits.png"), face, face, 5)});
  Json pin = Obj("Pin");
  pin["components"] = Json::array({Sprite(use("pictures/clocks/clock_pin.png"), 0.62, 0.62, 6)});
  clock["children"] = Json::array({faceObject, HandObject(minute), HandObject(hour), digits, pin});

  Json owl = At("Owl", recipe.value("owlX", 5.3), recipe.value("owlY", -1.2));
  owl["components"] = Json::array({Comp("SkeletalAnimation", {{"skeletonData", use("rigs/clock_owl.rig")},
                                                              {"startingAnimation", "idle"},
                                                              {"sortingOrder", 7}})});
  use("pictures/clocks/clock_owl.png");

  Json canvas = Canvas("Canvas", 5);
  canvas["children"] = Json::array({HomeButton(kGame)});

  Json hours = Json::array(), minutes = Json::array();
  for (int h = 0; h < 12; ++h) {
    const std::string base = "voices/clocks/hour_" + std::to_string(h);
    hours.push_back({{"exactAmountAudio", use(base + ".wav")}, {"otherAmountAudio", use(base + "_and.wav")}});
  }
  minutes.push_back(nullptr);  // on the hour only the hour is said
  for (int m = 5; m < 60; m += 5) minutes.push_back(use("voices/clocks/minutes_" + std::to_string(m) + ".wav"));

  Json objects = Json::array(
      {MainCamera(recipe.value("cameraColor", "#fff3c4")), background, clock, owl, canvas,
       ControllerObject(kGame, {{"bigNeedleGesture", kClock / "MinuteHand"},
                                {"smallNeedleGesture", kClock / "HourHand"},
                                {"bigNeedleTransformer", kClock / "MinuteHand"},
                                {"smallNeedleTransformer", kClock / "HourHand"},
                                {"skelAnim", "/Owl"},
                                {"clockSmallNeedleAudios", hours},
                                {"clockBigNeedleAudios", minutes}})});
  WriteScene((fs::path(stageDir) / "scenes" / (recipe.value("scene", "5_Clocks") + ".scene")).string(), objects);
  return {used.begin(), used.end()};
}

}  // namespace scenegen

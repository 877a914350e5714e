#include "animals_scene.h"

#include "json_io.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace scenegen {
namespace {


Json Vec(double x, double y) { return Json::array({std::round(x * 1000) / 1000, std::round(y * 1000) / 1000}); }

struct Piece {
  std::string picture, outline;
  double x, y, w, h;              // picture centre and size, units
  double cx, cy, cw, ch;          // cell centre and size, units
};

Json Comp(const char* type) { return Json{{"type", type}}; }

Json Obj(const std::string& name) { return Json{{"name", name}}; }

Json UiImage(const std::string& name, double x, double y, double w, double h, const std::string& sprite,
             bool raycast = true) {
  Json o = Obj(name);
  o["position"] = Vec(x, y);
  Json img = Comp("Image");
  if (!sprite.empty()) img["sprite"] = sprite;
  img["preserveAspect"] = true;
  img["raycastTarget"] = raycast;
  o["components"] = Json::array({Json{{"type", "RectTransform"}, {"size", Vec(w, h)}}, img});
  return o;
}

Json UiButton(const std::string& name, double x, double y, double size, const std::string& sprite,
              const std::string& method, bool flip = false) {
  Json o = UiImage(name, x, y, size, size, sprite);
  if (flip) o["scale"] = Vec(-1, 1);
  o["components"].push_back(Json{{"type", "Button"},
                                 {"onClick", Json::array({Json{{"target", "/Game"},
                                                               {"type", "AnimalsPuzzle_GamePlay"},
                                                               {"method", "PlayClickSound"}},
                                                          Json{{"target", "/Game"},
                                                               {"type", "AnimalsPuzzle_GamePlay"},
                                                               {"method", method}}})}});
  return o;
}

Json Label(const std::string& name, double x, double y, double w, double h, const std::string& text, double size,
           const std::string& color, bool rtl = true) {
  Json o = Obj(name);
  o["position"] = Vec(x, y);
  o["components"] = Json::array({Json{{"type", "RectTransform"}, {"size", Vec(w, h)}},
                                 Json{{"type", "Text"}, {"text", text}, {"rtl", rtl}, {"fontSize", size},
                                      {"font", "fonts/NotoNaskhArabic-Bold.ttf"}, {"color", color}}});
  return o;
}

// Where scattered pieces go: two columns each side of the assembled animal,
// middle rows first, sides alternating.
std::vector<std::pair<double, double>> Slots() {
  return {{-5.6, 0}, {5.6, 0}, {-5.6, 3.2}, {5.6, -3.2}, {-5.6, -3.2}, {5.6, 3.2},
          {-8.2, 0}, {8.2, 0}, {-8.2, -3.2}, {8.2, -3.2}, {-8.2, 3.2}, {8.2, 3.2}};
}

// Each slot takes a piece from the far side of the animal when there is
// one, so every piece has to travel.
std::vector<std::pair<double, double>> Scatter(const std::vector<Piece>& pieces) {
  auto slots = Slots();
  if (pieces.size() > slots.size()) throw std::runtime_error("too many pieces for the scatter layout");
  std::vector<std::pair<double, double>> out(pieces.size());
  std::vector<bool> used(pieces.size(), false);
  for (size_t s = 0; s < pieces.size(); ++s) {
    double side = slots[s].first;
    int pick = -1;
    for (size_t i = 0; i < pieces.size(); ++i)
      if (!used[i] && (pieces[i].cx * side < 0 || pieces[i].cx == 0)) {
        pick = static_cast<int>(i);
        break;
      }
    if (pick < 0)
      for (size_t i = 0; i < pieces.size(); ++i)
        if (!used[i]) {
          pick = static_cast<int>(i);
          break;
        }
    used[static_cast<size_t>(pick)] = true;
    out[static_cast<size_t>(pick)] = slots[s];
  }
  return out;
}

std::string Title(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

void WriteAnimalsScene(const std::string& recipePath, const std::string& assetDir, const std::string& out) {
  Json recipe = ReadJson(recipePath);
  const double ppu = recipe.value("pixelsPerUnit", 180.0);
  const auto names = recipe.at("animals").get<std::vector<std::string>>();
  const int tutorialAnimal = 8;
  if (names.size() <= static_cast<size_t>(tutorialAnimal))
    throw std::runtime_error(recipePath + ": tutorial mode plays the ninth animal; list at least nine");

  Json objects = Json::array();
  Json camera = Obj("Main Camera");
  camera["tag"] = "MainCamera";
  camera["position"] = Json::array({0, 0, -10});
  camera["components"] = Json::array({Json{{"type", "Camera"}, {"orthographicSize", 5.4},
                                           {"backgroundColor", recipe.value("cameraColor", "#bfe8ff")}},
                                      Comp("DifferentAspectRatio")});
  objects.push_back(camera);
  Json relay = Obj("TouchRelay");
  relay["components"] = Json::array({Comp("MyTouchManager")});
  objects.push_back(relay);

  Json board = Obj("Board");
  board["active"] = false;
  board["components"] = Json::array({Json{{"type", "SpriteRenderer"},
                                          {"sprite", recipe.value("background", "pictures/shell/menu_bg.png")},
                                          {"size", Vec(24, 14)},
                                          {"sortingLayer", "Background"}}});
  objects.push_back(board);

  Json animalList = Json::array();
  Json tutorials = Json::array();
  Json blockers = Obj("TutorialBlockers");
  blockers["children"] = Json::array();
  for (size_t a = 0; a < names.size(); ++a) {
    const std::string& name = names[a];
    Json meta = ReadJson(assetDir + "/pictures/animals/" + name + "/pieces.json");
    std::vector<Piece> pieces;
    for (const Json& p : meta.at("pieces")) {
      auto off = p.at("offset");
      auto size = p.at("size");
      auto cell = p.contains("cell") ? p.at("cell") : Json::array({off[0], off[1], size[0], size[1]});
      pieces.push_back({p.at("picture"), p.at("outline"), off[0].get<double>() / ppu, off[1].get<double>() / ppu,
                        size[0].get<double>() / ppu, size[1].get<double>() / ppu, cell[0].get<double>() / ppu,
                        cell[1].get<double>() / ppu, cell[2].get<double>() / ppu, cell[3].get<double>() / ppu});
    }
    auto scatter = Scatter(pieces);
    const std::string root = "Animal_" + Title(name);
    const std::string path = "/" + root;
    Json outlines = Obj("Outlines"), piecesRoot = Obj("Pieces");
    outlines["children"] = Json::array();
    piecesRoot["children"] = Json::array();
    Json pairs = Json::array(), correct = Json::array(), incorrect = Json::array();
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      std::string n = std::to_string(i + 1);
      // Hit areas cover the piece's cell, without its tabs: cells tile the
      // picture, so neighbouring outlines never overlap.
      Json area{{"type", "BoxCollider2D"}, {"size", Vec(p.cw, p.ch)}, {"offset", Vec(p.cx - p.x, p.cy - p.y)}};
      Json outline = Obj("Outline" + n);
      outline["layer"] = "Shape_Piece_FlatMap";
      outline["position"] = Vec(p.x, p.y);
      outline["components"] = Json::array({Json{{"type", "SpriteRenderer"}, {"sprite", p.outline},
                                                {"size", Vec(p.w, p.h)}, {"sortingOrder", 1}},
                                           area, Comp("AnimalPieceFlatMap")});
      outlines["children"].push_back(outline);
      Json piece = Obj("Piece" + n);
      piece["layer"] = "Shape_Piece";
      piece["position"] = Vec(p.x, p.y);
      piece["components"] = Json::array({Json{{"type", "SpriteRenderer"}, {"sprite", p.picture},
                                              {"size", Vec(p.w, p.h)}, {"sortingOrder", 4}},
                                         area, Json{{"type", "AnimalPiece"}, {"picture", "."}}});
      piecesRoot["children"].push_back(piece);
      pairs.push_back(Json{{"shapePiece", path + "/Pieces/Piece" + n}, {"shapePieceFlatMap", path + "/Outlines/Outline" + n}});
      correct.push_back(Vec(p.x, p.y));
      incorrect.push_back(Vec(scatter[i].first, scatter[i].second));
    }
    Json structure = Obj(root);
    structure["active"] = false;
    structure["components"] = Json::array({Json{{"type", "AnimalPuzzleStructure"},
                                                {"flatMapsRoot", path + "/Outlines"},
                                                {"shapePiecesRoot", path + "/Pieces"},
                                                {"shapeNameSound", "voices/animals/" + name + ".wav"},
                                                {"shapeAndShapeMapList", pairs},
                                                {"correctPositions", correct},
                                                {"incorrectPositions", incorrect}}});
    structure["children"] = Json::array({outlines, piecesRoot});
    objects.push_back(structure);
    animalList.push_back(Json{{"skelData", "rigs/" + name + ".rig"}, {"skelMaterial", "default"},
                              {"audio", "voices/animals/" + name + ".wav"}, {"animalStructure", path}});

    if (a == static_cast<size_t>(tutorialAnimal)) {
      // One step per piece: a veil over every other piece blocks touches
      // there while the hand shows the move.
      for (size_t i = 0; i < pieces.size(); ++i) {
        std::string stepName = "Step" + std::to_string(i + 1);
        Json step = Obj(stepName);
        step["active"] = false;
        step["children"] = Json::array();
        for (size_t k = 0; k < pieces.size(); ++k) {
          if (k == i) continue;
          Json veil = Obj("Veil" + std::to_string(k + 1));
          veil["layer"] = "BlockTouch";
          veil["position"] = Vec(scatter[k].first, scatter[k].second);
          veil["components"] = Json::array({Json{{"type", "ShapeRenderer"}, {"shape", 3},
                                                 {"size", Vec(pieces[k].cw + 0.4, pieces[k].ch + 0.4)},
                                                 {"radius", 0.3}, {"color", "#ffffff99"}, {"sortingOrder", 8}},
                                            Json{{"type", "BoxCollider2D"},
                                                 {"size", Vec(pieces[k].cw + 0.4, pieces[k].ch + 0.4)}}});
          step["children"].push_back(veil);
        }
        blockers["children"].push_back(step);
        tutorials.push_back(Json{{"shapePiece", path + "/Pieces/Piece" + std::to_string(i + 1)},
                                 {"shapePieceFlatMap", path + "/Outlines/Outline" + std::to_string(i + 1)},
                                 {"blockScreen", Json{{"blockScreen", "/TutorialBlockers/" + stepName},
                                                      {"startPoint", Json::array({scatter[i].first, scatter[i].second, 0})},
                                                      {"endPoint", Json::array({pieces[i].x, pieces[i].y, 0})}}}});
      }
    }
  }
  objects.push_back(blockers);

  Json stars = Obj("WinStars");
  stars["active"] = false;
  stars["components"] = Json::array({Json{{"type", "SkeletalAnimation"}, {"skeletonData", "rigs/star_burst.rig"},
                                          {"sortingLayer", "Front"}, {"sortingOrder", 20}}});
  objects.push_back(stars);
  Json hand = Obj("Hand");
  hand["active"] = false;
  hand["components"] = Json::array({Json{{"type", "SkeletalAnimation"}, {"skeletonData", "rigs/hand.rig"},
                                         {"sortingLayer", "Front"}, {"sortingOrder", 30}}});
  objects.push_back(hand);

  // The board's buttons and coins.
  Json boardUi = Obj("BoardCanvas");
  boardUi["components"] = Json::array({Json{{"type", "Canvas"}, {"sortingOrder", 5}}});
  Json coins = Obj("Coins");
  coins["position"] = Vec(0, 470);
  coins["children"] = Json::array({UiImage("CoinIcon", -70, 0, 110, 110, "pictures/shell/coin.png", false),
                                   Label("Count", 70, 0, 200, 110, "0", 72, "#7a4b00", false)});
  coins["components"] = Json::array({Json{{"type", "coinController"}, {"mycoin", "/BoardCanvas/Coins/Count"}}});
  boardUi["children"] = Json::array({coins, UiButton("PauseButton", -840, 440, 150, "pictures/shell/button_settings.png",
                                                     "ShowPausePanel")});
  objects.push_back(boardUi);

  // The animal menu.
  Json cell = Obj("Cell");
  cell["active"] = false;
  Json content = Obj("Content");
  Json animal = Obj("Animal");
  animal["components"] = Json::array({Json{{"type", "RectTransform"}, {"size", Vec(470, 470)}},
                                      Json{{"type", "SkeletalAnimation"}, {"skeletonData", "rigs/" + names.front() + ".rig"}, {"startingAnimation", "idle"}}});
  Json index = Label("Index", 0, -260, 200, 80, "", 40, "#333333", false);
  content["components"] = Json::array({Json{{"type", "RectTransform"}, {"size", Vec(520, 600)}}});
  content["children"] = Json::array({animal, index});
  cell["components"] = Json::array({Json{{"type", "RectTransform"}, {"size", Vec(520, 600)}},
                                    Json{{"type", "Image"}, {"color", "#ffffff00"}},
                                    Comp("Button"),
                                    Json{{"type", "AnimalMenuCell"}, {"mContentRootObj", "./Content"},
                                         {"skelGraph", "./Content/Animal"}, {"indexShower", "./Content/Index"},
                                         {"button", "."}}});
  cell["children"] = Json::array({content});
  Json carousel = Obj("Carousel");
  carousel["position"] = Vec(0, -40);
  // Three cells in view, so the arrows move the centre by one animal; the
  // next ones out lie beyond the screen's edge, not under the arrows.
  carousel["components"] = Json::array({Json{{"type", "RectTransform"}, {"size", Vec(1500, 720)}},
                                        Json{{"type", "ListView"}, {"cellTemplate", "./Cell"}, {"itemSpacing", 560},
                                             {"viewportWidth", 1680}}});
  carousel["children"] = Json::array({cell});
  Json menuRoot = Obj("MenuRoot");
  menuRoot["active"] = false;
  menuRoot["components"] = Json::array({Json{{"type", "AnimalsItemsMenu"}, {"listView", "/MenuCanvas/MenuRoot/Carousel"},
                                             {"scaleOffsetCoefficient", 1000},
                                             {"previousButton", "/MenuCanvas/MenuRoot/Previous"},
                                             {"nextButton", "/MenuCanvas/MenuRoot/Next"}}});
  Json previous = UiImage("Previous", -870, -40, 150, 150, "pictures/shell/button_back.png");
  previous["components"].push_back(Comp("Button"));
  Json next = UiImage("Next", 870, -40, 150, 150, "pictures/shell/button_back.png");
  next["scale"] = Vec(-1, 1);
  next["components"].push_back(Comp("Button"));
  menuRoot["children"] = Json::array({UiImage("Backdrop", 0, 0, 2400, 1400, recipe.value("background", "pictures/shell/menu_bg.png"), true),
                                      Label("Title", 0, 420, 900, 160, "حیوانات", 110, "#5a3e8c"),
                                      carousel, previous, next,
                                      UiButton("HomeButton", -840, 440, 150, "pictures/shell/button_home.png", "ExitLevel")});
  Json menuUi = Obj("MenuCanvas");
  menuUi["components"] = Json::array({Json{{"type", "Canvas"}, {"sortingOrder", 10}}});
  menuUi["children"] = Json::array({menuRoot});
  objects.push_back(menuUi);

  // The pause panel.
  Json pause = Obj("Pause");
  pause["active"] = false;
  Json dim = Obj("Dim");
  dim["components"] = Json::array({Json{{"type", "RectTransform"}, {"size", Vec(2400, 1400)}},
                                   Json{{"type", "Image"}, {"color", "#00000088"}}});
  pause["children"] = Json::array({dim, UiImage("Panel", 0, 0, 900, 700, "pictures/animals/pause_panel.png"),
                                   UiButton("Resume", -170, -90, 220, "pictures/shell/play_button.png", "HidePausePanel"),
                                   UiButton("Home", 170, -90, 220, "pictures/shell/button_home.png", "ExitLevel")});
  Json pauseUi = Obj("PauseCanvas");
  pauseUi["components"] = Json::array({Json{{"type", "Canvas"}, {"sortingOrder", 20}}});
  pauseUi["children"] = Json::array({pause});
  objects.push_back(pauseUi);

  Json game = Obj("Game");
  game["components"] = Json::array({Json{{"type", "AnimalsPuzzle_GamePlay"},
                                         {"tutorials", tutorials},
                                         {"handHandler", "/Hand"},
                                         {"objectsToHide", Json::array({"/BoardCanvas/PauseButton"})},
                                         {"durationToSetInIncorrectPositions", 0.7},
                                         {"background", "/Board"},
                                         {"pausePanel", "/PauseCanvas/Pause"},
                                         {"menuRoot", "/MenuCanvas/MenuRoot"},
                                         {"menu", "/MenuCanvas/MenuRoot"},
                                         {"winStars", "/WinStars"},
                                         {"shapeCompletedSound", "voices/animals/well_done.wav"},
                                         {"shapeCompleteStarsSound", "sounds/stars.wav"},
                                         {"correctPositionedSound", "sounds/right.wav"},
                                         {"incorrectPositionedSound", "sounds/wrong.wav"},
                                         {"animalDataList", animalList}}});
  objects.push_back(game);

  Json scene{{"objects", objects}};
  std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp);
    o << scene.dump(1) << "\n";
    if (!o) throw std::runtime_error("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) throw std::runtime_error("cannot write " + out);
}

}  // namespace scenegen

/*
 * Turns the animal recipe into one puzzle scene: a JSON list of root objects, wired to each other
 * by path strings, is built in memory and written in one go. For each animal the pieces are read
 * and scattered once, and that one result feeds both its jigsaw structure and, for the ninth
 * animal, the tutorial steps, so the hand and the veils agree with where the pieces lie. Object
 * names and the paths that point at them are mostly built separately, so a rename has to be made
 * on both sides.
 */
#include "animals_scene.h"

#include <stdexcept>
#include <vector>

#include "kit/carousel.h"
#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/pieces.h"
#include "kit/ui.h"
#include "kit/world.h"

namespace scenegen {
namespace {

using namespace kit;

const Controller kGame{"Game", "AnimalsPuzzle_GamePlay"};
const Path kMenuRoot = Path("/MenuCanvas") / "MenuRoot";
// An absolute path: the object built from its name must be a root of the scene, or the blockScreen
// paths made in TutorialSteps would point at nothing.
const Path kBlockers = "/TutorialBlockers";

// Where scattered pieces go: two columns each side of the assembled animal,
// middle rows first, sides alternating.
std::vector<std::pair<double, double>> Slots() {
  // The order counts, since n pieces use just the first n slots: four pieces fill only the inner
  // columns at -5.6 and 5.6, and the outer ones at 8.2 come into use from the seventh piece on.
  return {{-5.6, 0}, {5.6, 0}, {-5.6, 3.2}, {5.6, -3.2}, {-5.6, -3.2}, {5.6, 3.2},
          {-8.2, 0}, {8.2, 0}, {-8.2, -3.2}, {8.2, -3.2}, {-8.2, 3.2}, {8.2, 3.2}};
}

// Each slot takes a piece from the far side of the animal when there is
// one, so every piece has to travel.
std::vector<std::pair<double, double>> Scatter(const std::vector<PicturePiece>& pieces) {
  auto slots = Slots();
  if (pieces.size() > slots.size()) throw std::runtime_error("too many pieces for the scatter layout");
  // Indexed by piece, not by slot, so that callers can read scatter[i] next to pieces[i].
  std::vector<std::pair<double, double>> out(pieces.size());
  std::vector<bool> used(pieces.size(), false);
  for (size_t s = 0; s < pieces.size(); ++s) {
    double side = slots[s].first;
    int pick = -1;
    // Opposite signs give a negative product: the first slot, at -5.6, takes the first unused
    // piece with a positive cx, as 1.2 * -5.6 is below zero. A piece centred on 0 suits either
    // side.
    for (size_t i = 0; i < pieces.size(); ++i)
      if (!used[i] && (pieces[i].cx * side < 0 || pieces[i].cx == 0)) {
        pick = static_cast<int>(i);
        break;
      }
    // With no piece left from the far side, the first unused one is taken: with two pieces at cx 1
    // and 2, the slot at -5.6 takes piece 0, and the slot at 5.6 falls back to piece 1. There are
    // as many rounds as pieces, so one is still free here.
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

// Raises the first byte only, so "cat" gives the root object /Animal_Cat. The cast to unsigned
// char matters because toupper is undefined for negative values other than EOF.
std::string Title(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// One animal's jigsaw: its outlines and pieces, both laid out assembled,
// and the structure that pairs them with the two layouts.
Json Structure(const std::string& name, const Path& path, const std::vector<PicturePiece>& pieces,
               const std::vector<std::pair<double, double>>& scatter) {
  Json outlines = Obj("Outlines"), piecesRoot = Obj("Pieces");
  outlines["children"] = Json::array();
  piecesRoot["children"] = Json::array();
  Json pairs = Json::array(), correct = Json::array(), incorrect = Json::array();
  // One index ties it together: outline, piece, pair and the two position lists get their i-th
  // entry in the same round, so an entry skipped in one list would shift it against the others.
  for (size_t i = 0; i < pieces.size(); ++i) {
    const PicturePiece& p = pieces[i];
    if (p.outline.empty()) throw std::runtime_error(name + ": a jigsaw piece without an outline");
    std::string n = std::to_string(i + 1);
    // Hit areas cover the piece's cell, without its tabs: cells tile the
    // picture, so neighbouring outlines never overlap.
    Json area = BoxArea(p.cw, p.ch, p.cx - p.x, p.cy - p.y);
    Json outline = OnLayer("Outline" + n, "Shape_Piece_FlatMap", p.x, p.y);
    outline["components"] = Json::array({Sprite(p.outline, p.w, p.h, 1), area, Comp("AnimalPieceFlatMap")});
    outlines["children"].push_back(outline);
    // Same spot as the outline, so the structure is written assembled; the scattered layout exists
    // only as the incorrectPositions list. Order 4 draws the piece above its outline at 1.
    Json piece = OnLayer("Piece" + n, "Shape_Piece", p.x, p.y);
    piece["components"] = Json::array({Sprite(p.picture, p.w, p.h, 4), area, Comp("AnimalPiece", {{"picture", "."}})});
    piecesRoot["children"].push_back(piece);
    pairs.push_back(Json{{"shapePiece", path / "Pieces" / ("Piece" + n)},
                         {"shapePieceFlatMap", path / "Outlines" / ("Outline" + n)}});
    correct.push_back(Vec(p.x, p.y));
    incorrect.push_back(Vec(scatter[i].first, scatter[i].second));
  }
  Json structure = Hidden(path.name());
  structure["components"] = Json::array({Comp("AnimalPuzzleStructure", {{"flatMapsRoot", path / "Outlines"},
                                                                        {"shapePiecesRoot", path / "Pieces"},
                                                                        {"shapeNameSound", "voices/animals/" + name + ".wav"},
                                                                        {"shapeAndShapeMapList", pairs},
                                                                        {"correctPositions", correct},
                                                                        {"incorrectPositions", incorrect}})});
  structure["children"] = Json::array({outlines, piecesRoot});
  return structure;
}

// The tutorial animal's steps, one per piece: a veil over every piece still
// scattered blocks touches there while the hand shows the move. The steps
// come in order (a veiled piece cannot be placed out of turn), so step i
// veils the pieces after it; the earlier ones are in place, and a veil on
// their empty scatter spot would only be a white box on the board. Each
// step object goes under `blockers`; the returned list is the controller's
// `tutorials`.
Json TutorialSteps(const Path& path, const std::vector<PicturePiece>& pieces,
                   const std::vector<std::pair<double, double>>& scatter, Json& blockers) {
  Json tutorials = Json::array();
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string stepName = "Step" + std::to_string(i + 1);
    Json step = Hidden(stepName);
    // Set up front because the last step gets no veil and would otherwise have no children list.
    step["children"] = Json::array();
    // For three pieces, Step1 veils pieces 2 and 3, Step2 veils piece 3 and Step3 veils none. Each
    // veil is 0.4 larger than the piece's cell in both directions.
    for (size_t k = i + 1; k < pieces.size(); ++k) {
      step["children"].push_back(TouchBlocker("Veil" + std::to_string(k + 1), scatter[k].first, scatter[k].second,
                                              pieces[k].cw + 0.4, pieces[k].ch + 0.4));
    }
    blockers["children"].push_back(step);
    // Repeats the Piece and Outline numbering used by Structure, counted from 1; the two must
    // change together. The hand's move runs from the scattered spot to the assembled one.
    tutorials.push_back(Json{{"shapePiece", path / "Pieces" / ("Piece" + std::to_string(i + 1))},
                             {"shapePieceFlatMap", path / "Outlines" / ("Outline" + std::to_string(i + 1))},
                             {"blockScreen", Json{{"blockScreen", kBlockers / stepName},
                                                  {"startPoint", Json::array({scatter[i].first, scatter[i].second, 0})},
                                                  {"endPoint", Json::array({pieces[i].x, pieces[i].y, 0})}}}});
  }
  return tutorials;
}

// The animal menu: the carousel of animal cells.
Json MenuCanvas(const std::string& firstAnimal, const std::string& background) {
  Json animal = Obj("Animal");
  animal["components"] = Json::array({Rect(470, 470), Comp("SkeletalAnimation", {{"skeletonData", "rigs/" + firstAnimal + ".rig"},
                                                                                 {"startingAnimation", "idle"}})});
  // The "./Content" paths are relative to the cell and rely on the child names Animal and Index
  // given here. Cells 520 wide at a spacing of 560 leave 40 between neighbours.
  return CarouselMenuCanvas({.root = kMenuRoot,
                             .menuComponent = "AnimalsItemsMenu",
                             .cellComponent = Comp("AnimalMenuCell", {{"mContentRootObj", "./Content"},
                                                                      {"skelGraph", "./Content/Animal"},
                                                                      {"indexShower", "./Content/Index"},
                                                                      {"button", "."}}),
                             .content = Json::array({animal, Label("Index", 0, -260, 200, 80, "", 40, "#333333", false)}),
                             .cellWidth = 520,
                             .cellHeight = 600,
                             .carouselWidth = 1500,
                             .title = "حیوانات",
                             .background = background,
                             .sortingOrder = 10,
                             // The next ones out lie beyond the screen's edge, not under the arrows.
                             .spacing = 560,
                             .menuFields = {{"scaleOffsetCoefficient", 1000}}},
                            kGame);
}

}  // namespace

void WriteAnimalsScene(const std::string& recipePath, const std::string& assetDir, const std::string& out) {
  Json recipe = ReadJson(recipePath);
  const double ppu = recipe.value("pixelsPerUnit", 180.0);
  const auto names = recipe.at("animals").get<std::vector<std::string>>();
  const std::string background = recipe.value("background", "pictures/shell/menu_bg.png");
  const int tutorialAnimal = 8;
  // Index 8 is the ninth name, so nine names are the minimum. The check also guarantees that
  // names.front() below has something to return.
  if (names.size() <= static_cast<size_t>(tutorialAnimal))
    throw std::runtime_error(recipePath + ": tutorial mode plays the ninth animal; list at least nine");

  Json objects = Json::array({MainCamera(recipe.value("cameraColor", "#bfe8ff")), TouchRelay(), Board(background)});

  Json animalList = Json::array();
  Json tutorials = Json::array();
  Json blockers = Obj(kBlockers.name());
  blockers["children"] = Json::array();
  for (size_t a = 0; a < names.size(); ++a) {
    const std::string& name = names[a];
    auto pieces = ReadPieces(assetDir + "/pictures/animals/" + name + "/pieces.json", ppu);
    auto scatter = Scatter(pieces);
    // Names must differ by more than the case of their first letter: "cat" and "Cat" would share
    // one path.
    const Path path("/Animal_" + Title(name));
    objects.push_back(Structure(name, path, pieces, scatter));
    animalList.push_back(Json{{"skelData", "rigs/" + name + ".rig"}, {"skelMaterial", "default"},
                              {"audio", "voices/animals/" + name + ".wav"}, {"animalStructure", path}});
    if (a == static_cast<size_t>(tutorialAnimal)) tutorials = TutorialSteps(path, pieces, scatter, blockers);
  }
  // Added after the loop because push_back stores a copy: pushed earlier, it would lack the steps
  // that TutorialSteps adds.
  objects.push_back(blockers);
  objects.push_back(WinStars());
  objects.push_back(TutorialHand());
  objects.push_back(BoardCanvas(kGame));
  objects.push_back(MenuCanvas(names.front(), background));
  objects.push_back(PausePanel(kGame));
  // The controller is given its parts as paths, so these must match the objects pushed above;
  // menuRoot and menu name the same object.
  objects.push_back(ControllerObject(kGame, {{"tutorials", tutorials},
                                             {"handHandler", kTutorialHand},
                                             {"objectsToHide", Json::array({kPauseButton})},
                                             {"durationToSetInIncorrectPositions", 0.7},
                                             {"background", kBoard},
                                             {"pausePanel", kPausePanel},
                                             {"menuRoot", kMenuRoot},
                                             {"menu", kMenuRoot},
                                             {"winStars", kWinStars},
                                             {"shapeCompletedSound", "voices/animals/well_done.wav"},
                                             {"shapeCompleteStarsSound", "sounds/stars.wav"},
                                             {"correctPositionedSound", "sounds/right.wav"},
                                             {"incorrectPositionedSound", "sounds/wrong.wav"},
                                             {"animalDataList", animalList}}));
  WriteScene(out, objects);
}

}  // namespace scenegen

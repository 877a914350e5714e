#include "shapes_scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/ui.h"
#include "kit/world.h"

namespace scenegen {
namespace {

using namespace kit;
namespace fs = std::filesystem;

const Controller kGame{"Game", "Tarkib_GamePlay"};
const Path kTray = "/Tray";
const Path kBlockers = "/TutorialBlockers";
const Path kWinPanel = "/WinPanel";
constexpr int kTutorialShape = 1;  // the game's tutorial plays the second composite of the list

struct Box {
  double x, y, w, h;  // centre and size, world units
};

struct Piece {
  std::string picture, voice;
  int shapeType, segment;
  double ox, oy, w, h;  // offset from the composite's centre and size, pixels (y up)
  Json polygon;         // pixels about the piece's centre, y up
  size_t look;          // the piece whose picture this one shows (itself, or the first look-alike)
};

struct Composite {
  std::string name;
  double w, h;  // pixels
  std::vector<Piece> pieces;
  std::string voice;  // the picture's spoken name
};

std::string Title(const std::string& name) {
  std::string out;
  bool up = true;
  for (char c : name) {
    if (c == '_') {
      up = true;
      continue;
    }
    out.push_back(up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    up = false;
  }
  return out;
}

Composite ReadComposite(const std::string& assetDir, const std::string& name) {
  const std::string file = assetDir + "/pictures/shapes/" + name + "/pieces.json";
  const Json meta = ReadJson(file);
  Composite c{name, 0, 0, {}, {}};
  try {
    c.voice = meta.at("voice");
    c.w = meta.at("size")[0].get<double>();
    c.h = meta.at("size")[1].get<double>();
    for (const Json& p : meta.at("pieces"))
      c.pieces.push_back({p.at("picture"), p.at("voice"), p.at("shapeType"), p.at("segment"),
                          p.at("offset")[0].get<double>(), p.at("offset")[1].get<double>(),
                          p.at("size")[0].get<double>(), p.at("size")[1].get<double>(), p.at("polygon"),
                          p.value("look", c.pieces.size() + 1) - 1});
    for (const Piece& piece : c.pieces)
      if (piece.look >= c.pieces.size()) throw std::runtime_error(file + ": a piece's look names no piece");
  } catch (const Json::exception& e) {
    throw std::runtime_error(file + ": " + e.what());
  }
  return c;
}

// A piece's size in the tray, in pixels to world units: the largest piece
// of each shape type fills a slot's ring (its box's diagonal across it),
// and the others of its type keep their size beside it, so a window still
// looks smaller than the wall it is in.
std::map<int, double> TrayScales(const Composite& c, double slotSize) {
  std::map<int, double> largest;
  for (const Piece& p : c.pieces) largest[p.shapeType] = std::max(largest[p.shapeType], std::hypot(p.w, p.h));
  std::map<int, double> scale;
  for (auto [type, size] : largest) scale[type] = slotSize / size;
  return scale;
}

// The piece's rig: its picture at its tray size, still at rest and once
// placed, swelling while it is held, popping in when it lands.
Json PieceRig(const Piece& p, double q) {
  return Json{{"picture", p.picture},
              {"size", Vec(p.w * q, p.h * q)},
              {"default", "idle"},
              {"animations", Json{{"idle", Json{{"motion", "none"}, {"duration", 1.0}}},
                                  {"play", Json{{"motion", "pulse"}, {"amplitude", 1.0}, {"duration", 0.8}}},
                                  {"end-t", Json{{"motion", "pop"}, {"amplitude", 0.25}, {"duration", 0.5}}}}}};
}

// The hit area: the piece's own outline, or for a thin piece (a mast, a
// stem) a box wide enough to catch a finger in the tray.
Json PieceArea(const Piece& p, double q, double minSide) {
  if (p.w * q < minSide || p.h * q < minSide)
    return BoxArea(std::max(p.w * q, minSide), std::max(p.h * q, minSide));
  Json points = Json::array();
  for (const Json& pt : p.polygon) points.push_back(Vec(pt[0].get<double>() * q, pt[1].get<double>() * q));
  return Comp("PolygonCollider2D", {{"points", points}});
}

// One composite at the board's centre, hidden: its map and final picture
// at the board's scale, and each piece in a holder. A guide copy keeps its
// piece's own scale, so the piece is made at its tray size and the holder
// scales it up to its place on the map.
Json CompositeObject(const Composite& c, const Path& path, const Box& board, double slotSize, double minSide,
                     const std::string& rigDir, const fs::path& stage, std::vector<std::string>& files) {
  const double m = std::min(board.w / c.w, board.h / c.h);
  const auto trayScales = TrayScales(c, slotSize);
  Json root = Hidden(path.name());
  root["position"] = Vec(board.x, board.y);
  const std::string whole = "pictures/shapes/" + c.name + ".png", map = "pictures/shapes/" + c.name + "/map.png";
  Json mapObject = Obj("Map");
  mapObject["components"] = Json::array({Sprite(map, c.w * m, c.h * m, 5)});
  Json finalObject = Hidden("Final");
  finalObject["components"] = Json::array({Sprite(whole, c.w * m, c.h * m, 5)});
  files.push_back(whole);
  files.push_back(map);
  Json children = Json::array({mapObject, finalObject});
  Json list = Json::array();
  for (size_t i = 0; i < c.pieces.size(); ++i) {
    const Piece& p = c.pieces[i];
    const double q = trayScales.at(p.shapeType);
    const std::string n = std::to_string(i + 1);
    // Look-alikes (two wheels) show one picture, so each takes the others' copies.
    const Piece& shown = c.pieces[p.look];
    const std::string rig = rigDir + "/" + c.name + "_" + n + ".rig";
    WriteJsonFile((stage / rig).string(), PieceRig(shown, q));
    Json holder = At("Place" + n, p.ox * m, p.oy * m);
    holder["scale"] = Json::array({m / q, m / q, 1});
    Json piece = Obj("Piece" + n);
    piece["layer"] = "Shape_Spiny_Tarkib";
    piece["components"] = Json::array(
        {Comp("SkeletalAnimation", {{"skeletonData", rig}, {"sortingOrder", 6}}), PieceArea(p, q, minSide),
         Comp("Shape_Spiny_Tarkib", {{"shapeType", p.shapeType}, {"segment", p.segment}, {"shapeNameAudio", p.voice}})});
    holder["children"] = Json::array({piece});
    children.push_back(holder);
    list.push_back(path / ("Place" + n) / ("Piece" + n));
    files.push_back(shown.picture);
    files.push_back(p.voice);
  }
  root["components"] = Json::array({Comp("ShapeInTarkib", {{"finalShape", path / "Final"},
                                                            {"flatMap", path / "Map"},
                                                            {"nameAudio", c.voice},
                                                            {"flatShapesList", list}})});
  files.push_back(c.voice);
  root["children"] = children;
  return root;
}

// The tray on the left with its two slot points, where the content's tray
// picture has its two rings.
Json TrayObject(const Json& content, const Box& tray, double unitsPerPixel, std::vector<Json>& slots) {
  const Json& picture = content.at("pictures").at("tray");
  const double cw = picture.at("size")[0], ch = picture.at("size")[1];
  Json rings = Json::array();
  for (const Json& layer : picture.at("draw"))
    if (layer.value("shape", "") == "circle") rings.push_back(layer.at("at"));
  if (rings.size() != 2) throw std::runtime_error("the tray picture needs two rings, one per slot");
  Json o = At(kTray.name(), tray.x, tray.y);
  o["components"] = Json::array({Sprite("pictures/shapes/tray.png", tray.w, tray.h, 1)});
  o["children"] = Json::array();
  for (size_t i = 0; i < 2; ++i) {
    // Canvas pixels, y down, about the canvas centre; the shadow's margin
    // is even all round, so the picture's centre is the canvas's.
    const double x = (rings[i][0].get<double>() - cw / 2) * unitsPerPixel;
    const double y = (ch / 2 - rings[i][1].get<double>()) * unitsPerPixel;
    o["children"].push_back(At("Slot" + std::to_string(i + 1), x, y));
    slots.push_back(Vec(tray.x + x, tray.y + y));
  }
  return o;
}

// The tutorial composite's steps, one per piece, in list order: the hand
// slides from the slot the copy rests in (LM_1 and LM_2 take turns when
// the child follows the hand) to the piece's place, and a veil over the
// other slot keeps that copy still.
Json TutorialSteps(const Composite& c, const Path& path, const Box& board, const std::vector<Json>& slots,
                   double slotSize, Json& blockers) {
  const double m = std::min(board.w / c.w, board.h / c.h);
  Json steps = Json::array();
  for (size_t i = 0; i < c.pieces.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const Json& from = slots[i % 2];
    const Json& other = slots[1 - i % 2];
    Json step = Hidden("Step" + n);
    step["children"] = Json::array(
        {TouchBlocker("Veil", other[0].get<double>(), other[1].get<double>(), slotSize + 0.5, slotSize + 0.5)});
    blockers["children"].push_back(step);
    steps.push_back(Json{{"spinyShapeInTarkib", path / ("Place" + n) / ("Piece" + n)},
                         {"blockScreen", Json{{"blockScreen", kBlockers / ("Step" + n)},
                                              {"startPoint", Json::array({from[0], from[1], 0})},
                                              {"endPoint", Json::array({board.x + c.pieces[i].ox * m,
                                                                        board.y + c.pieces[i].oy * m, 0})}}}});
  }
  return steps;
}

Box ReadBox(const Json& j) {
  return {j.at("centre")[0].get<double>(), j.at("centre")[1].get<double>(), j.at("size")[0].get<double>(),
          j.at("size")[1].get<double>()};
}

}  // namespace

std::vector<std::string> WriteShapesScene(const std::string& recipePath, const std::string& assetDir,
                                          const std::string& stageDir) {
  const Json recipe = ReadJson(recipePath);
  const Json content = ReadJson((fs::path(recipePath).parent_path() / "content.json").string());
  const fs::path stage(stageDir);
  const auto names = recipe.at("composites").get<std::vector<std::string>>();
  if (names.size() <= static_cast<size_t>(kTutorialShape))
    throw std::runtime_error(recipePath + ": tutorial mode plays the second composite; list at least two");
  const Box board = ReadBox(recipe.at("board"));
  const double trayUnits = recipe.at("tray").at("unitsPerPixel");
  const double slotSize = recipe.at("tray").at("pieceSize");
  const double minSide = recipe.at("tray").value("thinnestPiece", 0.6);
  const std::string background = recipe.value("background", "pictures/shell/menu_bg.png");
  const std::string rigDir = "rigs/shapes";

  std::vector<std::string> files = {"pictures/shapes/tray.png", "sounds/drag_loop.wav", "voices/shapes/well_done.wav"};
  std::vector<Json> slots;
  const Box tray{recipe.at("tray").at("centre")[0].get<double>(), recipe.at("tray").at("centre")[1].get<double>(),
                 0, 0};
  Json objects = Json::array({MainCamera(recipe.value("cameraColor", "#bfe8ff")), TouchRelay(), Board(background)});

  Json list = Json::array();
  Json tutorials = Json::array();
  Json blockers = Obj(kBlockers.name());
  blockers["children"] = Json::array();
  std::vector<Composite> read;
  for (const std::string& name : names) read.push_back(ReadComposite(assetDir, name));
  {
    // The tray picture at its drawn size (its shadow's margin included).
    Box sized = tray;
    const fs::path png = fs::path(assetDir) / "pictures/shapes/tray.png";
    std::ifstream in(png, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) throw std::runtime_error(png.string() + ": not readable");
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    sized.w = be32(16) * trayUnits;
    sized.h = be32(20) * trayUnits;
    objects.push_back(TrayObject(content, sized, trayUnits, slots));
  }
  for (size_t k = 0; k < read.size(); ++k) {
    const Path path("/Shape_" + Title(read[k].name));
    objects.push_back(CompositeObject(read[k], path, board, slotSize, minSide, rigDir, stage, files));
    list.push_back(path);
    if (k == static_cast<size_t>(kTutorialShape))
      tutorials = TutorialSteps(read[k], path, board, slots, slotSize, blockers);
  }
  objects.push_back(blockers);
  objects.push_back(MascotWinPanel(kWinPanel, board.x, board.y));
  objects.push_back(TutorialHand());
  objects.push_back(BoardCanvas(kGame));
  objects.push_back(PausePanel(kGame));
  objects.push_back(ControllerObject(kGame, {{"tutorials", tutorials},
                                             {"handHandler", kTutorialHand},
                                             {"objectsToHide", Json::array({kPauseButton})},
                                             {"transformPos_1", kTray / "Slot1"},
                                             {"transformPos_2", kTray / "Slot2"},
                                             {"background", kBoard},
                                             {"winAnimPanel", kWinPanel},
                                             {"shapesStructList", list},
                                             {"draggedShapeSound", "sounds/drag_loop.wav"},
                                             {"shapeCompletedSound", "voices/shapes/well_done.wav"},
                                             {"winSound", "sounds/win.wav"},
                                             {"correctPositionedSound", "sounds/right.wav"},
                                             {"incorrectPositionedSound", "sounds/wrong.wav"},
                                             {"pausePanel", kPausePanel}}));
  WriteScene((stage / "scenes" / (recipe.at("scene").get<std::string>() + ".scene")).string(), objects);
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

}  // namespace scenegen

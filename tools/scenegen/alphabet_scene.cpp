/*
 * Builds the alphabet scene from a recipe and the pieces.json of each letter it names. Each letter
 * becomes a hidden object with its map, draggable pieces and final pictures, plus a data entry
 * that the game controller and the menu draw on. Piece rigs and the scene are written under the
 * stage folder, while content paths passed through the shared `Used` set are returned to the
 * caller. Objects refer to each other by scene path, so names and paths have to be changed
 * together.
 */
#include "alphabet_scene.h"

#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

#include "kit/carousel.h"
#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/ui.h"
#include "kit/world.h"

namespace scenegen {
namespace {

namespace fs = std::filesystem;
using namespace kit;

const Controller kGame{"Game", "AlphabetTarkib_GamePlay"};
const Path kMenuRoot = Path("/MenuCanvas") / "MenuRoot";
const Path kTray = "/Tray";
const char* kHoldSound = "sounds/letter_hold.wav";

// Where the letter is built, right of the tray; the tray's two slots on
// the left, the body's above the dots'.
constexpr double kLetterX = 2.8, kLetterY = -0.5;
constexpr double kTrayX = -5.9, kSlot1Y = 0.8, kSlot2Y = -3.2;

// Raises the first byte only, so "alef" becomes "Alef". The cast to unsigned char is needed
// because toupper is undefined for other negative values.
std::string Title(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// The files of the alphabet content the scene names, for the pack.
class Used {
 public:
  // Hands the path straight back so a call can be wrapped around it where it is used. The result
  // refers to the argument, so one made from a temporary must be copied within the same
  // expression.
  const std::string& operator()(const std::string& path) {
    paths_.insert(path);
    return path;
  }
  const std::set<std::string>& paths() const { return paths_; }

 private:
  std::set<std::string> paths_;
};

// What the helpers share during one run: content is read from assetDir, generated files go to
// stageDir, and `ppu` is the number of picture pixels in one world unit.
struct Stage {
  std::string assetDir, stageDir;
  double ppu;
  Used used;
};

// A piece's rig: its picture at its size, still when idle, swelling while
// it is held.
std::string WritePieceRig(Stage& s, const std::string& name, size_t i, const std::string& picture, double w,
                          double h) {
  // `i` counts from 0 but file names count from 1: piece 0 of "be" gets rigs/alphabet/be_1.rig.
  // The returned path is relative, as the scene needs it; only the write below puts stageDir in
  // front.
  const std::string rig = "rigs/alphabet/" + name + "_" + std::to_string(i + 1) + ".rig";
  Json doc = {{"picture", s.used(picture)},
              {"size", Vec(w, h)},
              {"default", "idle"},
              {"animations", {{"idle", {{"duration", 1.0}, {"motion", "none"}}},
                              {"play", {{"duration", 0.8}, {"motion", "pulse"}, {"amplitude", 0.8}}}}}};
  WriteJsonFile((fs::path(s.stageDir) / rig).string(), doc);
  return rig;
}

Json WorldSprite(const std::string& name, const std::string& sprite, double w, double h, int order, bool hidden) {
  Json o = hidden ? Hidden(name) : Obj(name);
  o["components"] = Json::array({Sprite(sprite, w, h, order)});
  return o;
}

// One letter: the map, the pieces lying on it, and the two final pictures.
// Returns the letter's root; `entry` gets its AlphabetData.
Json Letter(Stage& s, const std::string& name, Json& entry) {
  const std::string dir = "pictures/alphabet/" + name;
  const Json meta = ReadJson(s.assetDir + "/" + dir + "/pieces.json");
  // Reads of `meta` stay inside this block, so a missing key or a wrong type is reported with the
  // path of the pieces.json at fault.
  try {
    const Path path("/Letter_" + Title(name));
    const double ppu = s.ppu;
    // Sizes in pieces.json are pixels; at the default 110 per unit, a picture 550 wide is 5 units
    // wide.
    const double w = meta.at("size")[0].get<double>() / ppu, h = meta.at("size")[1].get<double>() / ppu;
    const int alphabetType = meta.at("alphabetType");
    const std::string voice = s.used(meta.at("voice").get<std::string>());
    // The sorting orders stack the letter: map at 5, pieces at 6, final pictures at 7, so a final
    // picture covers the pieces once shown. Both finals start hidden.
    Json children = Json::array({WorldSprite("Map", s.used(meta.at("map")), w, h, 5, false),
                                 WorldSprite("Final1", s.used(meta.at("whole")), w, h, 7, true)});
    // The word picture is taller than most letters: it stands on the
    // letter's middle at its own size.
    constexpr double kWordW = 640, kWordH = 720;
    // "whole" is read even when "wordPicture" is given, since it is the fallback, so pieces.json
    // must always have it.
    children.push_back(WorldSprite("Final2", s.used(meta.value("wordPicture", meta.at("whole").get<std::string>())),
                                   kWordW / ppu, kWordH / ppu, 7, true));
    Json pieces = Json::array();
    const Json& list = meta.at("pieces");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& p = list[i];
      // Look-alikes (the dots of ت) show one picture, so each takes the others' copies.
      const Json& shown = list.at(p.value("look", i + 1) - 1);
      // "look" counts from 1 and defaults to the piece's own number: a piece with look 2 shows the
      // picture and size of list[1]. Its polygon, offset and segment remain its own.
      const double pw = shown.at("size")[0].get<double>() / ppu, ph = shown.at("size")[1].get<double>() / ppu;
      Json points = Json::array();
      // The outline is scaled by the same factor as the picture, or the touch area would not fit
      // what is drawn.
      for (const Json& c : p.at("polygon")) points.push_back(Vec(c[0].get<double>() / ppu, c[1].get<double>() / ppu));
      const std::string rig = WritePieceRig(s, name, i, shown.at("picture"), pw, ph);
      Json piece = OnLayer("Piece" + std::to_string(i + 1), "Shape_Spiny_Tarkib", p.at("offset")[0].get<double>() / ppu,
                           p.at("offset")[1].get<double>() / ppu);
      piece["components"] = Json::array({Comp("SkeletalAnimation", {{"skeletonData", rig}, {"sortingOrder", 6}}),
                                         Comp("PolygonCollider2D", {{"points", points}}),
                                         Comp("Spiny_Alphabet", {{"alphabetType", alphabetType},
                                                                 {"segment", p.at("segment")},
                                                                 {"nameAudio", voice},
                                                                 {"fantasyAudio", kHoldSound}})});
      children.push_back(piece);
      // This path must spell the same name the piece was given above, for example
      // /Letter_Be/Piece1, as the letter's component finds its pieces through it.
      pieces.push_back(path / ("Piece" + std::to_string(i + 1)));
    }
    Json letter = Hidden(path.name());
    letter["position"] = Vec(kLetterX, kLetterY);
    Json fields = {{"finalShape_1", path / "Final1"}, {"finalShape_2", path / "Final2"}, {"flatMap", path / "Map"},
                   {"nameAudio", voice}};
    // A letter without a word recording leaves the field out altogether.
    if (meta.contains("wordVoice")) fields["wordAudio"] = s.used(meta.at("wordVoice"));
    fields["flatShapesList"] = pieces;
    letter["components"] = Json::array({Comp("AlphabetInTarkib", fields)});
    letter["children"] = children;
    // The caller gathers these entries for the controller's alphabetDataList and takes the menu's
    // first card from them. The path points to the root returned below.
    entry = {{"sprite", s.used(meta.at("card"))}, {"audio", voice}, {"alphabetStructure", path}};
    return letter;
  } catch (const Json::exception& e) {
    throw std::runtime_error(s.assetDir + "/" + dir + "/pieces.json: " + e.what());
  }
}

// The tray: a pale rounded panel on the left with its two slot points.
Json TrayObject() {
  constexpr int kRoundedRect = 3;
  // The tray carries the x position, so the panel and slots inside it sit at x 0. The panel's
  // centre at -0.8 and height of 8.6 span y from 3.5 down to -5.1, which takes in both slots.
  Json tray = At(kTray.name(), kTrayX, 0);
  Json panel = At("Panel", 0, -0.8);
  panel["components"] = Json::array({Comp("ShapeRenderer", {{"shape", kRoundedRect}, {"size", Vec(6.6, 8.6)},
                                                            {"radius", 0.5}, {"color", "#ffffffa0"},
                                                            {"outlineColor", "#f0b429"}, {"outlineWidth", 0.08},
                                                            {"sortingOrder", 1}})});
  tray["children"] = Json::array({panel, At("Slot1", 0, kSlot1Y), At("Slot2", 0, kSlot2Y)});
  return tray;
}

// The letter menu: the carousel of cards, the letters running right to
// left as they are read; drawn above the board and its pause panel.
Json MenuCanvas(const std::string& firstCard, const std::string& background) {
  // The "./" paths start from the cell itself, and the last part of each must match a name under
  // its content: Card and Index here.
  return CarouselMenuCanvas({.root = kMenuRoot,
                             .menuComponent = "AlphabetsItemsMenu",
                             .cellComponent = Comp("AlphabetMenuCell", {{"mContentRootObj", "./Content"},
                                                                        {"image", "./Content/Card"},
                                                                        {"indexShower", "./Content/Index"},
                                                                        {"button", "."}}),
                             .content = Json::array({UiImage("Card", 0, 0, 460, 560, firstCard, false),
                                                     Label("Index", 0, -300, 200, 80, "", 40, "#333333", false)}),
                             .cellWidth = 460,
                             .cellHeight = 560,
                             .carouselWidth = 1260,
                             .title = "الفبا",
                             .background = background,
                             .sortingOrder = 25,
                             .rightToLeft = true},
                            kGame);
}

}  // namespace

// Reads the recipe, builds the letters, then the canvases and the controller that refer to them,
// and writes the scene last. A bad recipe or letter therefore throws before a scene file is
// written, though rigs of earlier letters may already be on disk.
std::vector<std::string> WriteAlphabetScene(const std::string& recipePath, const std::string& assetDir,
                                            const std::string& stageDir) {
  const Json recipe = ReadJson(recipePath);
  Stage s{assetDir, stageDir, recipe.value("pixelsPerUnit", 110.0), {}};
  const auto names = recipe.at("letters").get<std::vector<std::string>>();
  // The menu below takes its picture from the first letter, so an empty list has to stop here.
  if (names.empty()) throw std::runtime_error(recipePath + ": no letters");
  const std::string background = recipe.value("background", "pictures/shell/menu_bg.png");

  Json objects = Json::array({MainCamera(recipe.value("cameraColor", "#fff3c4")), TouchRelay(), Board(background),
                              TrayObject()});
  Json letters = Json::array();
  for (const std::string& name : names) {
    Json entry;
    objects.push_back(Letter(s, name, entry));
    // Entries keep the recipe's order, which is the order the controller receives.
    letters.push_back(entry);
  }
  objects.push_back(BoardCanvas(kGame));
  objects.push_back(MenuCanvas(letters.front().at("sprite"), background));
  objects.push_back(PausePanel(kGame, "GoToLevelsMenu", "pictures/menu/alphabet.png"));
  objects.push_back(ControllerObject(kGame, {{"objectsToHide", Json::array({kPauseButton})},
                                             {"transformPos_1", kTray / "Slot1"},
                                             {"transformPos_2", kTray / "Slot2"},
                                             {"background", kBoard},
                                             {"shapeCompletedSound", "sounds/stars.wav"},
                                             {"correctPositionedSound", "sounds/right.wav"},
                                             {"incorrectPositionedSound", "sounds/wrong.wav"},
                                             {"alphabetDataList", letters},
                                             {"menuRoot", kMenuRoot},
                                             {"menu", kMenuRoot},
                                             {"pausePanel", kPausePanel}}));
  // With no "scene" in the recipe this is scenes/7_Alphabet.scene.
  WriteScene((fs::path(stageDir) / "scenes" / (recipe.value("scene", "7_Alphabet") + ".scene")).string(), objects);

  // The pieces name this sound without passing it through `used`, so it is recorded once here.
  s.used(kHoldSound);
  // Coming from a set, the list is sorted and names a file shared by several letters once.
  return {s.used.paths().begin(), s.used.paths().end()};
}

}  // namespace scenegen

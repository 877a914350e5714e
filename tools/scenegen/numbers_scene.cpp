/*
 * Builds the scenes of the numbers corner as JSON and writes the requested one under the staging
 * folder. WriteNumbersScene picks a builder by scene name; a game's builder lays out position
 * markers and ten hidden item templates, wraps them with Frame and adds the controller's object,
 * whose fields refer to them by path. Those paths are plain text, so an object's name and the
 * fields that refer to it have to change together. Along the way the builders append to `files`
 * the assets the pack must bring, separately from naming them in the scene. The menu is put
 * together without Frame.
 */
#include "numbers_scene.h"

#include <filesystem>

#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/ui.h"
#include "kit/world.h"

namespace scenegen {
namespace {

using namespace kit;
namespace fs = std::filesystem;

// The loops run from 1 to this number inclusive, and it becomes part of asset names, so raising it
// calls for a rig, a picture and a voice for the new number in each game.
constexpr int kNumbers = 10;
const Path kWinPanel = "/WinPanel";
// Folders relative to the asset root; each ends in a slash because file names are appended
// directly.
const std::string kPictures = "pictures/numbers/", kVoices = "voices/numbers/", kRigs = "rigs/";

std::string N(int n) { return std::to_string(n); }

// The scene's background picture, shown from the start.
Json Backdrop(const std::string& picture) {
  Json board = Board(picture);
  board["active"] = true;
  return board;
}

// Makes one empty object per point under "Positions" and appends its path to `paths` in the same
// order. Numbering starts at 1: at[0] becomes "P1", referred to as "/Positions/P1". The paths
// assume the returned object sits at the scene's root, so it must not be nested under another.
Json Markers(const std::vector<std::pair<double, double>>& at, Json& paths) {
  Json root = Obj("Positions");
  root["children"] = Json::array();
  for (size_t i = 0; i < at.size(); ++i) {
    root["children"].push_back(At("P" + N(static_cast<int>(i + 1)), at[i].first, at[i].second));
    paths.push_back(Path("/Positions") / ("P" + N(static_cast<int>(i + 1))));
  }
  return root;
}

// A hidden item template on its hit layer: its animated picture, its hit
// area and its component (whose skelAnim is the template itself).
Json Template(const std::string& name, const std::string& layer, const std::string& rig, const Json& area,
              Json component, double scale = 1) {
  Json o = Hidden(name);
  o["layer"] = layer;
  // Scales the width and height alike; the third axis stays at 1.
  o["scale"] = Json::array({scale, scale, 1});
  // The path has a single part, so it holds only while the template is at the scene's root.
  // `component` is the function's own copy, so the caller's value stays as it was.
  component["skelAnim"] = Path("/" + name);
  // Sorting order 6 is shared by the templates of the three games; whatever has to pass in front
  // of them needs a higher one, as the aeroplane has with 8.
  o["components"] = Json::array(
      {Comp("SkeletalAnimation", {{"skeletonData", rig}, {"startingAnimation", "idle"}, {"sortingOrder", 6}}), area,
       component});
  return o;
}

// What every number game holds around its own items.
Json Frame(const Controller& game, const std::string& background, Json objects) {
  Json all = Json::array({MainCamera("#bfe8ff"), TouchRelay(), Backdrop(background)});
  // Moving is fine here because `objects` came in by value: only this function's copy is emptied.
  for (Json& o : objects) all.push_back(std::move(o));
  // The round's stars end unseen: the game shows them once and leaves
  // them shown.
  Json stars = Hidden(kWinStars.name());
  // Takes its name from kWinStars, the same path FrameFields gives the controller, so the two
  // can't drift apart. The rig and its picture are put in `files` by WriteNumbersScene, since
  // Frame has no access to that list.
  stars["components"] = Json::array({Comp("SkeletalAnimation", {{"skeletonData", kRigs + "numbers_round_stars.rig"},
                                                                {"startingAnimation", "play"},
                                                                {"startingLoop", false},
                                                                {"sortingLayer", "Front"},
                                                                {"sortingOrder", 20}})});
  all.push_back(stars);
  all.push_back(MascotWinPanel(kWinPanel, 0, 0));
  all.push_back(BoardCanvas(game));
  all.push_back(PausePanel(game));
  return all;
}

// The fields the three controllers share. Two keys are parameters because the controllers spell
// them differently: Bubbles takes "roundCompleteStarsSound" and "winAnimPanel", the other two
// "roundCompletedStarsSound" and "finalWinPanel". Unifying the spelling here would rename fields
// in the scene.
Json FrameFields(const std::string& starsSoundName, const std::string& winPanelName, Json positions) {
  return Json{{"winStars", kWinStars},
              {starsSoundName, "sounds/stars.wav"},
              {winPanelName, kWinPanel},
              {"winSound", "sounds/win.wav"},
              {"positions", std::move(positions)},
              {"pausePanel", kPausePanel}};
}

// Copies the keys of `more` into `into`. A key already there keeps its place and gets the new
// value; a new one goes to the end, so the order of the calls decides the order in the scene file.
void Merge(Json& into, const Json& more) {
  for (auto it = more.begin(); it != more.end(); ++it) into[it.key()] = it.value();
}

// ---------------------------------------------------------------- balloons

Json Ballons(std::vector<std::string>& files) {
  const Controller game{"Game", "Ballons_GamePlay"};
  Json objects = Json::array(), positions = Json::array(), list = Json::array();
  // Three places for ten templates: `positions` ends up as P1 to P3, left to right, the middle one
  // 0.7 higher.
  objects.push_back(Markers({{-5.4, -0.5}, {0, 0.2}, {5.4, -0.5}}, positions));
  for (int n = 1; n <= kNumbers; ++n) {
    const std::string name = "Ballon_" + N(n);
    // The hit area is shifted up by 0.4 from the template's origin. This is the one game that
    // passes a scale, 1.25; the others keep 1.
    objects.push_back(Template(name, "Ballon", kRigs + "numbers_balloon_" + N(n) + ".rig", BoxArea(2.6, 3.4, 0, 0.4),
                               Comp("Ballon"), 1.25));
    // Here the number and its voice are kept in the list entry, and the Ballon component gets
    // neither. Bubbles and cards do the reverse: their components carry both and their lists hold
    // bare paths.
    list.push_back(Json{{"number", n}, {"audio", kVoices + "number_" + N(n) + ".wav"}, {"ballon", Path("/" + name)}});
    files.push_back(kRigs + "numbers_balloon_" + N(n) + ".rig");
    // No field of the scene names this picture, so nothing but this entry brings it into the list.
    files.push_back(kPictures + "balloon_" + N(n) + ".png");
  }
  files.push_back(kPictures + "sky.png");
  files.push_back("sounds/balloons_arrive.wav");
  Json fields = FrameFields("roundCompletedStarsSound", "finalWinPanel", positions);
  Merge(fields, Json{{"numbersList", list},
                     {"commingBallonsSound", "sounds/balloons_arrive.wav"},
                     {"correctSelectSound", "sounds/right.wav"},
                     {"incorrectSelectSound", "sounds/wrong.wav"}});
  Json all = Frame(game, kPictures + "sky.png", objects);
  all.push_back(ControllerObject(game, fields));
  return all;
}

// ---------------------------------------------------------------- bubbles

Json Bubbles(std::vector<std::string>& files) {
  const Controller game{"Game", "Bubbles_GamePlay"};
  Json objects = Json::array(), positions = Json::array(), list = Json::array();
  // Two loose rows of five under the aeroplane's path, a little out of line.
  std::vector<std::pair<double, double>> at;
  // Columns are 3.3 apart; the rows are shifted sideways against each other by 1.0, and odd
  // columns sit 0.65 higher than even ones. The first point is (-6.6 - 0.4, 0.5 - 0.2) = (-7.0,
  // 0.3), the last (-6.6 + 13.2 + 0.6, -2.9 - 0.2) = (7.2, -3.1). Hit circles of radius 1.2
  // centred on these points don't overlap, as neighbours in a row are at least 3.3 apart and 2.4
  // would be enough.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) at.push_back({-6.6 + 3.3 * c + (r ? 0.6 : -0.4), (r ? -2.9 : 0.5) + ((c % 2) ? 0.45 : -0.2)});
  objects.push_back(Markers(at, positions));
  for (int n = 1; n <= kNumbers; ++n) {
    const std::string name = "Bubble_" + N(n);
    objects.push_back(Template(name, "Bubble", kRigs + "numbers_bubble_" + N(n) + ".rig",
                               Comp("CircleCollider2D", {{"radius", 1.2}}),
                               Comp("Bubble", {{"numberType", n}, {"bubbleNameAudio", kVoices + "number_" + N(n) + ".wav"}})));
    list.push_back(Path("/" + name));
    files.push_back(kRigs + "numbers_bubble_" + N(n) + ".rig");
    files.push_back(kPictures + "bubble_" + N(n) + ".png");
    files.push_back(kVoices + "number_" + N(n) + ".wav");
  }
  Json plane = Hidden("Havapeyma");
  // At 16:9 the 10.8 unit high view reaches 9.6 to each side, so -12 is outside it. Keep this x
  // equal to FlyBy's fromX below. At a height of 3.4 the path runs above the highest hit circle,
  // which ends at 0.95 + 1.2 = 2.15.
  plane["position"] = Vec(-12, 3.4);
  plane["components"] = Json::array(
      {Comp("SkeletalAnimation", {{"skeletonData", kRigs + "numbers_plane.rig"}, {"startingAnimation", "idle"},
                                  {"startingLoop", false}, {"sortingOrder", 8}}),
       Comp("FlyBy", {{"fromX", -12}, {"toX", 12}, {"seconds", 3}})});
  objects.push_back(plane);
  // Written out in full as plain literals, so a change to kRigs, kPictures or kVoices has to be
  // repeated here.
  for (const char* f : {"rigs/numbers_plane.rig", "pictures/numbers/plane.png", "pictures/numbers/sea.png",
                        "sounds/plane.wav", "voices/numbers/bubbles_how_to.wav"})
    files.push_back(f);
  Json fields = FrameFields("roundCompleteStarsSound", "winAnimPanel", positions);
  Merge(fields, Json{{"numbersList", list},
                     {"havapeyma", "/Havapeyma"},
                     {"howToPlaySound", kVoices + "bubbles_how_to.wav"},
                     {"correctSelectAudio", "sounds/pop.wav"},
                     {"incorrectSelectAudio", "sounds/wrong.wav"},
                     {"havapeymaAudio", "sounds/plane.wav"}});
  Json all = Frame(game, kPictures + "sea.png", objects);
  all.push_back(ControllerObject(game, fields));
  return all;
}

// ---------------------------------------------------------------- cards

Json Cards(std::vector<std::string>& files) {
  const Controller game{"Game", "Cards_GamePlay"};
  Json objects = Json::array(), positions = Json::array(), list = Json::array();
  std::vector<std::pair<double, double>> at;
  // Two rows of six, twelve places for ten cards. x runs from -6.75 to -6.75 + 2.7 * 5 = 6.75,
  // centred on the board. The spacing of 2.7 by 3.4 leaves 0.4 between hit areas of 2.3 by 3.0
  // both ways.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 6; ++c) at.push_back({-6.75 + 2.7 * c, r ? -2.55 : 0.85});
  objects.push_back(Markers(at, positions));
  for (int n = 1; n <= kNumbers; ++n) {
    const std::string name = "Card_" + N(n);
    // boxCollider refers to the template itself, because the box area is one of its own
    // components.
    objects.push_back(Template(name, "Card", kRigs + "numbers_card_" + N(n) + ".rig", BoxArea(2.3, 3.0),
                               Comp("Card", {{"numberType", n},
                                             {"boxCollider", Path("/" + name)},
                                             {"cardNameAudio", kVoices + "number_" + N(n) + ".wav"}})));
    list.push_back(Path("/" + name));
    files.push_back(kRigs + "numbers_card_" + N(n) + ".rig");
    files.push_back(kPictures + "card_" + N(n) + ".png");
    files.push_back(kVoices + "number_" + N(n) + ".wav");
  }
  for (const char* f : {"pictures/numbers/card_back.png", "pictures/numbers/table.png", "sounds/cards_deal.wav",
                        "sounds/card_flip.wav", "voices/numbers/cards_how_to.wav"})
    files.push_back(f);
  Json fields = FrameFields("roundCompletedStarsSound", "finalWinPanel", positions);
  Merge(fields, Json{{"cardsList", list},
                     {"rahnamaAudio", kVoices + "cards_how_to.wav"},
                     {"commingCardsAudio", "sounds/cards_deal.wav"},
                     {"cardSelectAudio", "sounds/card_flip.wav"},
                     {"correctSelectAudio", "sounds/right.wav"},
                     {"incorrectSelectAudio", "sounds/wrong.wav"}});
  Json all = Frame(game, kPictures + "table.png", objects);
  all.push_back(ControllerObject(game, fields));
  return all;
}

// ---------------------------------------------------------------- menu

Json Menu(std::vector<std::string>& files) {
  const Controller menu{"Menu", "AadadMenu"};
  Json background = Obj("Background");
  background["components"] = Json::array({Rect(kCoverWidth, kCoverHeight),
                                          Comp("Image", {{"sprite", "pictures/shell/menu_bg.png"}, {"raycastTarget", false}})});
  Json canvas = Canvas("Canvas", 0);
  canvas["children"] = Json::array({background, Label("Title", 0, 380, 1200, 200, "اعداد", 120, "#5a3e8c")});
  struct Game {
    const char* name;
    const char* title;
    int pack;
    double x;
  };
  // Right to left as the child reads: balloons, bubbles, cards.
  for (const Game g : {Game{"Ballons", "بادکنک‌ها", 0, 560}, Game{"Bubbles", "حباب‌ها", 2, 0}, Game{"Cards", "کارت‌ها", 1, -560}}) {
    // Any pack number other than 0 and 1 falls through to the bubbles picture, so a fourth game
    // needs its own case here.
    const std::string picture = std::string("pictures/numbers/menu_") + (g.pack == 0 ? "balloons" : g.pack == 1 ? "cards" : "bubbles") + ".png";
    Json calls = Calls(menu, {"PlayClickSound"});
    // Appended by hand because Calls takes only method names of one controller type, while this
    // call goes to the other component on the menu's object and carries an argument. That argument
    // is the index into the AssetBundleManager lists below, not the place on screen: Bubbles
    // stands in the middle but is pack 2.
    calls.push_back(Json{{"target", menu.path()}, {"type", "AssetBundleManager"}, {"method", "playGamePressed"}, {"arg", g.pack}});
    canvas["children"].push_back(Button(std::string(g.name) + "Button", g.x, 20, 440, picture, calls));
    canvas["children"].push_back(Label(std::string(g.name) + "Title", g.x, -300, 520, 140, g.title, 76, "#5a3e8c"));
    files.push_back(picture);
  }
  canvas["children"].push_back(Button("Home", -840, 440, 150, "pictures/shell/button_home.png",
                                      Calls(menu, {"PlayClickSound", "GoToMainMenu"})));
  canvas["children"].push_back(DownloadPanel(Calls(menu, {"PlayClickSound", "HideDownloadPanel"})));
  // Relies on the canvas being named "Canvas" and on the names inside the download panel; renaming
  // any of them breaks the references below.
  const Path panel = "/Canvas/Download";
  Json controller = Obj(menu.name);
  // url, SaveAddress, sceneNames and DlAddress are parallel lists: entry 1 is Cards in each,
  // matching the pack number its button sends. Reorder or extend them together with the `pack`
  // values above.
  controller["components"] = Json::array(
      {Comp("AadadMenu"),
       Comp("AssetBundleManager", {{"url", {"Ballons.pack", "Cards.pack", "Bubbles.pack"}},
                                   {"SaveAddress", {"packs", "packs", "packs"}},
                                   {"sceneNames", {"Ballons", "Cards", "Bubbles"}},
                                   {"DlAddress", {"packs/Ballons", "packs/Cards", "packs/Bubbles"}},
                                   {"isSubMenu", true},
                                   {"mySubMenu", menu.path()},
                                   {"percent", panel / "Percent"},
                                   {"filesize", panel / "Size"},
                                   {"slider", panel / "Bar"},
                                   {"boxDownload", panel},
                                   {"downloadFailed", panel / "Failed"}})});
  Json name = Obj("Name");
  name["components"] = Json::array({Comp("AudioSource", {{"clip", "voices/menu/numbers.wav"}, {"playOnAwake", true}})});
  files.push_back("voices/menu/numbers.wav");
  return Json::array({MainCamera("#ffe9a8"), controller, name, canvas});
}

}  // namespace

bool WriteNumbersScene(const std::string& scene, const std::string& stageDir, std::vector<std::string>& files) {
  Json objects;
  // An unknown name returns before anything is written and leaves `files` untouched.
  if (scene == "6_Numbers_Menu") objects = Menu(files);
  else if (scene == "Ballons") objects = Ballons(files);
  else if (scene == "Bubbles") objects = Bubbles(files);
  else if (scene == "Cards") objects = Cards(files);
  else return false;
  // Ballons doesn't list its number voices itself, so they are added here; Bubbles and Cards add
  // theirs in their own loops.
  if (scene == "Ballons")
    for (int n = 1; n <= kNumbers; ++n) files.push_back(kVoices + "number_" + N(n) + ".wav");
  // These belong to the stars Frame adds, and the menu has no Frame.
  if (scene != "6_Numbers_Menu") {
    files.push_back(kRigs + "numbers_round_stars.rig");
    files.push_back(kPictures + "round_stars.png");
  }
  WriteScene((fs::path(stageDir) / "scenes" / (scene + ".scene")).string(), objects);
  return true;
}

}  // namespace scenegen

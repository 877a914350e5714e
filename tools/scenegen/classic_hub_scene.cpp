/*
 * Builds the six scenes of the classic world as lists of JSON objects and writes each to its own
 * file. The hub is driven by one button table, built once at start-up: its length sets how far the
 * strip travels and how large the scroll handle is. Scenes lead on by name, the start-up to the
 * video and the word intro to the loader. Within a scene, components reach other objects by
 * absolute path, so a renamed or moved object breaks strings elsewhere. The star counter and the
 * loading panel are shared pieces that count on fixed parent names.
 */
#include "classic_hub_scene.h"

#include "classic_level_table.h"
#include "games.h"

#include <string>
#include <vector>

#include "kit/furniture.h"
#include "kit/json_io.h"
#include "kit/objects.h"
#include "kit/ui.h"
#include "kit/world.h"

namespace scenegen {

namespace {

using kit::Comp;
using kit::Path;
using kit::Vec;

Json PackManager(const std::vector<MainPack>& table);

const std::string kPic = "pictures/classic_hub/";
const std::string kVoice = "voices/classic_hub/";

// The levels, in the order the child meets them along the hub's strip.
struct LevelButton {
  std::string name, rig, scene;
  int value;             // valueOfBtn; 5 restores the scroll position
  std::string lockName;  // empty: always open
  int lockNumber;
  bool pack;
};

// The first four levels, then the table's (each opened by the one before),
// then the islands map, the alphabet pack and the entry scenes.
std::vector<LevelButton> Buttons() {
  // Filled by position, so a new field in LevelButton has to be added at the same place in each
  // row, here and in the two inserts below.
  std::vector<LevelButton> buttons = {
      {"Story", "button_story", "classic_story", 1, "", 1, false},
      {"Puzzle1", "button_puzzle_1", "classic_puzzle_1", 2, "lock2", 2, false},
      {"Puzzle2", "button_puzzle_2", "classic_puzzle_2", 3, "lock3", 3, false},
      {"Puzzle3", "button_puzzle_3", "classic_puzzle_3", 4, "lock4", 4, false},
  };
  // Their numbers follow the entry scenes' (5 is the islands map's, which
  // restores the scroll position).
  int value = 9;
  // Values go up by table order, not by row number: the first row gets 9, the second 10. The
  // number alone makes the name, rig and lock, so a row numbered 5 gives Level5, button_level_5
  // and lock5.
  for (const ClassicLevelRow& row : ClassicLevelTable()) {
    const std::string n = std::to_string(row.number);
    buttons.push_back({"Level" + n, "button_level_" + n, ClassicLevelScene(row.number), value++, "lock" + n, row.number,
                       false});
  }
  // Last on the strip although their values are 5 to 8: the place comes from the list order, and
  // the value is only passed on to the loader.
  buttons.insert(buttons.end(), {
      {"Islands", "button_islands", "11", 5, "", 1, false},
      {"Alphabet", "button_alphabet", "2", 6, "", 1, true},
      {"Word", "button_word", "classic_word", 7, "", 1, false},
      {"Film", "button_film", "classic_start", 8, "", 1, false},
  });
  return buttons;
}
// Runs before main, so ClassicLevelTable() must not depend on globals of another source file that
// may not be set up yet.
const std::vector<LevelButton> kButtons = Buttons();

// The buttons stand on a strip (on the camera, so the background drifts
// behind it) in a path that goes up and down, four to a screen: the first
// at the left at the strip's start, the last at the right at its end. The
// strip moves by kStripTravel between the scroll bar's ends.
constexpr double kFirstX = -6, kButtonGap = 4.6, kHighY = 1.2, kLowY = -1.8;
// Chosen so that the last button ends at 6, the mirror of kFirstX. With eight buttons the last
// stands at -6 + 4.6 * 7 = 26.2 and the travel is 32.2 - 12 = 20.2, which brings it to 6. Must
// stay below kButtons, whose size it reads during start-up.
const double kStripTravel = kButtonGap * static_cast<double>(kButtons.size() - 1) + 2 * kFirstX;
constexpr double kScreenWidth = 19.2;  // the camera's view, world units
const std::string kStrip = "/Camera/Strip";

constexpr size_t kDroppingButtons = 8;

// Buttons 0 to 3 come out at -6, -1.4, 3.2 and 7.8, inside the view's half width of 9.6; button 4,
// at 12.4, is beyond it until the strip moves.
double ButtonX(size_t index) { return kFirstX + kButtonGap * static_cast<double>(index); }
double ButtonY(size_t index) { return index % 2 == 0 ? kHighY : kLowY; }

Json Named(const std::string& name, double x, double y, double z = 0) {
  Json o = kit::Obj(name);
  o["position"] = Json::array({x, y, z});
  return o;
}

// Hidden to begin with, even with playOnAwake set; the callers here switch the object on
// afterwards by setting active to true.
Json Voice(const std::string& name, const std::string& clip, bool playOnAwake = false) {
  Json o = kit::Hidden(name);
  o["components"] = Json::array({Comp("AudioSource", {{"clip", clip}, {"playOnAwake", playOnAwake}})});
  return o;
}

Json Rig(const std::string& rig, int order) {
  return Comp("SkeletalAnimation", {{"skeletonData", "rigs/hub_" + rig + ".rig"}, {"sortingOrder", order}});
}

// A background layer that backgroundLoop tiles: one picture the scene shows.
Json Layer(const std::string& name, const std::string& sprite, double y, double w, double h, int order) {
  Json o = Named(name, 0, y);
  o["components"] = Json::array({kit::Sprite(kPic + sprite + ".png", w, h, order)});
  return o;
}

// The classic world's progress panel: a dim veil, a word and a bar.
Json LoadingPanel() {
  // The names Loading and Bar matter: loaders refer to /Canvas/Loading and /Canvas/Loading/Bar, so
  // the panel must be a direct child of a canvas named Canvas. It starts hidden, and its image
  // takes raycasts so that touches don't reach what lies behind it once shown.
  Json panel = kit::Hidden("Loading");
  panel["components"] = Json::array({kit::Rect(kit::kCoverWidth, kit::kCoverHeight),
                                     Comp("Image", {{"color", "#3d2a6bdd"}, {"raycastTarget", true}})});
  Json bar = kit::At("Bar", 0, -120);
  bar["components"] = Json::array({kit::Rect(900, 70), Comp("Slider", {{"fillColor", "#ffca28"}})});
  panel["children"] = Json::array({kit::Label("Word", 0, 60, 1200, 160, "صبر کن...", 90, "#ffffff"), bar});
  return panel;
}

// Works only under a root object named Camera, because the paths below are absolute; the hub and
// the islands map both rename their camera for this.
Json StarCounterObjects(double x, double y) {
  // Digit templates (hidden), three digit places, six anchors.
  Json counter = Named("StarCounter", x, y, 10);
  Json children = Json::array();
  Json star = Named("Star", -1.2, 0);
  star["components"] = Json::array({kit::Sprite(kPic + "star.png", 1.1, 1.1, 30)});
  children.push_back(star);
  Json numbers = Json::array();
  // The digit's value is its index in the number list, so the list must stay in order from 0 to 9.
  for (int d = 0; d < 10; ++d) {
    Json digit = kit::Hidden("Digit" + std::to_string(d));
    digit["components"] = Json::array({kit::Sprite(kPic + "digit_" + std::to_string(d) + ".png", 0.7, 0.95, 31)});
    children.push_back(digit);
    numbers.push_back("/Camera/StarCounter/Digit" + std::to_string(d));
  }
  // Persian numbers read left to right, most significant first.
  const double anchors[6][2] = {{0, 0}, {0.35, 0}, {-0.35, 0}, {0.7, 0}, {0, 0}, {-0.7, 0}};
  // Paired by index with the anchors above: one sits at 0, two and three at 0.35 and -0.35, four
  // to six at 0.7, 0 and -0.7. With digits 0.7 wide, the pair and the triple each stand edge to
  // edge around the middle.
  const char* anchorNames[6] = {"one", "two", "three", "four", "five", "six"};
  Json fields = Json::object();
  for (int i = 0; i < 6; ++i) {
    children.push_back(Named(std::string("A_") + anchorNames[i], anchors[i][0], anchors[i][1]));
    fields[anchorNames[i]] = "/Camera/StarCounter/A_" + std::string(anchorNames[i]);
  }
  const char* places[3] = {"yekan", "dahgan", "sadgan"};
  Json fieldList = Json::array();
  for (int i = 0; i < 3; ++i) {
    children.push_back(Named(places[i], 0, 0));
    fieldList.push_back("/Camera/StarCounter/" + std::string(places[i]));
    fields[places[i]] = "/Camera/StarCounter/" + std::string(places[i]);
  }
  fields["number"] = numbers;
  fields["field"] = fieldList;
  counter["components"] = Json::array({Comp("StarCounter", fields)});
  counter["children"] = children;
  return counter;
}

// The table row says what the button opens; its index alone decides where it stands, whether it
// drops in and whether it carries the guide.
Json HubButton(const LevelButton& b, size_t index) {
  const std::string path = kStrip + "/" + b.name;
  Json o = Named(b.name, ButtonX(index), ButtonY(index), 10);
  Json loader = {{"sceneIndex", b.scene},   {"isMain", b.pack},
                 {"myanim", path},          {"animtime", 0.5},
                 {"valueOfBtn", b.value},   {"scroll", "/Canvas/Scroll"},
                 {"loadingScreen", "/Canvas/Loading"}, {"slider", "/Canvas/Loading/Bar"},
                 {"m_string", Json::array({"", "c1", "c2", "c3", "c4", "island1", "asset_0", "", ""})}};
  // The first eight buttons drop in, the first right away, the rest one row
  // at a time, each with its click; those further along stand there from
  // the start, shadow and all: a score of clicks at one moment would be one
  // loud crack.
  const bool drops = index < kDroppingButtons;
  Json drop = {{"Button", path}, {"fadelock", path + "/Shadow"}};
  // Three groups drop: index 0 gets mod1 and firstbutton, 1 to 3 get mod2, 4 to 7 get mod3. From 8
  // on no flag is set.
  if (index == 0) drop.update({{"mod1", true}, {"firstbutton", true}});
  else if (index < 4) drop["mod2"] = true;
  else if (drops) drop["mod3"] = true;
  Json components = Json::array({kit::BoxArea(2.2, 2.2), Rig(b.rig, 20),
                                 Comp("AudioSource", {{"clip", "sounds/click.wav"}}), Comp("LevelLoaderp", loader),
                                 Comp("buttonDropController", drop),
                                 Comp("Unlocker", {{"Lock", path}, {"LockName", b.lockName},
                                                   {"LockNumber", b.lockNumber}})});
  if (index == 0)
    components.push_back(Comp("GuideControl", {{"hand", kStrip + "/Hand"}, {"isMain", true}}));
  o["components"] = components;
  // Its name must stay Shadow, since fadelock above points at it. Order 19 puts it just behind the
  // rig's 20. For buttons that drop in, the renderer starts disabled, so no shadow lies there
  // before its button arrives.
  Json shadow = Named("Shadow", 0, -1.2);
  shadow["components"] = Json::array({Comp("SpriteRenderer", {{"sprite", kPic + "shadow.png"},
                                                              {"size", Vec(2.4, 0.6)},
                                                              {"sortingOrder", 19},
                                                              {"enabled", !drops}})});
  o["children"] = Json::array({shadow});
  return o;
}

// A greeting: its Persian words on the greeting panel and its voice.
Json GreetingNarration(const std::string& name, const std::string& text, const std::string& voice) {
  Json o = kit::Label(name, 0, 30, 820, 150, text, 84, "#e65100");
  // Inactive until chosen: the clip is marked playOnAwake, so four active greetings would speak at
  // the same time.
  o["active"] = false;
  o["components"].push_back(Comp("AudioSource", {{"clip", kVoice + voice + ".wav"}, {"playOnAwake", true}}));
  return o;
}

Json HubCanvas() {
  Json canvas = kit::Canvas("Canvas", 10);
  // Big enough for a small finger; the handle shows how much of the strip
  // is in view.
  Json scroll = kit::At("Scroll", 0, -478);
  // The handle's share is view over view plus travel: with eight buttons 19.2 / (19.2 + 20.2),
  // about 0.49, and less as the level table grows. Value 0 is the strip's start.
  scroll["components"] = Json::array(
      {kit::Rect(1200, 64),
       Comp("Scrollbar", {{"value", 0},
                          {"size", kScreenWidth / (kScreenWidth + kStripTravel)},
                          {"trackColor", "#ffffff99"},
                          {"handleColor", "#ff8f00"}})});
  Json box = kit::Hidden("Greeting");
  box["position"] = Vec(0, 330);
  // Opens by growing from 0.6 to full size in 0.4 seconds, stays until the flag anim is true, then
  // fades out over one second. The close state has no transition, so the animation doesn't lead
  // back to open.
  box["components"] = Json::array(
      {kit::Rect(900, 260), Comp("Image", {{"sprite", kPic + "greeting_box.png"}, {"raycastTarget", false}}),
       Comp("StateAnimation",
            {{"states", Json::array({{{"name", "open"}, {"duration", 0.4},
                                      {"keyframes", Json::array({{{"time", 0}, {"scale", Json::array({0.6, 0.6, 1})}},
                                                                 {{"time", 0.4}, {"scale", Json::array({1, 1, 1})}}})},
                                      {"transitions", Json::array({{{"flag", "anim"}, {"value", true}, {"to", "close"}}})}},
                                     {{"name", "close"}, {"duration", 1},
                                      {"keyframes", Json::array({{{"time", 0}, {"alpha", 1}}, {{"time", 1}, {"alpha", 0}}})}}})}})});
  Json caption = kit::Label("TimeOfDay", 0, -70, 800, 80, "", 44, "#8d6e63", false);
  box["children"] = Json::array({GreetingNarration("Morning", "صبح بخیر کوچولو!", "good_morning"),
                                 GreetingNarration("Afternoon", "روز بخیر کوچولو!", "good_afternoon"),
                                 GreetingNarration("Night", "شب بخیر کوچولو!", "good_night"),
                                 GreetingNarration("Bed", "دیر وقته، وقت خوابه!", "go_to_bed"), caption});
  // The click goes to the LevelLoader on the Home object, which Hub must therefore add as a root.
  Json homeButton = kit::Button("HomeButton", -840, 440, 150, kPic + "home.png",
                                Json::array({{{"target", "/Home"}, {"type", "LevelLoader"}, {"method", "LoadLevel"},
                                              {"arg", "Main_Menu"}}}));
  canvas["children"] = Json::array({scroll, box, homeButton, LoadingPanel(),
                                     kit::DownloadPanel(Json::array({{{"target", "/asset bundle manager"},
                                                                      {"type", "AssetBundleManager"},
                                                                      {"method", "CancelDownload"}}}))});
  return canvas;
}

// The hub's pack manager, "asset bundle manager" by name, with the same
// table as the main menu's (from the games' manifests) and a download
// panel of its own.
Json PackManager(const std::vector<MainPack>& table) {
  Json o = kit::Obj("asset bundle manager");
  Json url = Json::array(), save = Json::array(), names = Json::array(), dl = Json::array();
  // The four lists are parallel, so each pack adds one entry to each. A pack with scene "2" adds
  // "packs", "2" and "packs/2" beside its file; one without a scene adds empty strings, because
  // skipping it would shift the later entries.
  for (const MainPack& pack : table) {
    const std::string& sc = pack.scene;
    url.push_back(pack.file);
    save.push_back(sc.empty() ? "" : "packs");
    names.push_back(sc);
    dl.push_back(sc.empty() ? "" : "packs/" + sc);
  }
  o["components"] = Json::array({Comp("AssetBundleManager", {{"url", url},
                                                             {"SaveAddress", save},
                                                             {"sceneNames", names},
                                                             {"DlAddress", dl},
                                                             {"percent", "/Canvas/Download/Percent"},
                                                             {"filesize", "/Canvas/Download/Size"},
                                                             {"slider", "/Canvas/Download/Bar"},
                                                             {"boxDownload", "/Canvas/Download"},
                                                             {"downloadFailed", "/Canvas/Download/Failed"}})});
  return o;
}

}  // namespace

namespace {

// Children are gathered in plain lists and attached from the inside out, strip before camera
// before scene: each push stores a copy, so something added to a child after it was pushed would
// be lost.
Json Hub(const std::vector<MainPack>& packs) {
  Json objects = Json::array();
  // "Camera" by name: scenarios address what rides on it.
  Json camera = kit::MainCamera("#7ec8ff");
  camera["name"] = "Camera";
  // Appended to the components MainCamera already made. The four layer names must match the Layer
  // objects pushed further down.
  camera["components"].push_back(Comp("backgroundLoop", {{"levels", Json::array({"/SkyDay", "/HillsDay", "/SkyNight",
                                                                                 "/HillsNight"})},
                                                         {"choke", 0.05},
                                                         {"scrollSpeed", 0.012}}));
  Json onCamera = Json::array();
  Json strip = Named("Strip", 0, 0);
  strip["components"] = Json::array({Comp("HubStrip", {{"strip", kStrip}, {"scroll", "/Canvas/Scroll"},
                                                       {"travel", kStripTravel}})});
  Json onStrip = Json::array();
  for (size_t i = 0; i < kButtons.size(); ++i) onStrip.push_back(HubButton(kButtons[i], i));
  // The cloud button flies to the islands map through the clouds.
  Json cloud = Named("Cloud", 7.8, 3.9, 10);
  // The cloud rides on the camera, not on the strip, so it stays in view while the buttons scroll.
  cloud["components"] = Json::array({kit::BoxArea(2, 2), Rig("button_cloud", 20),
                                     Comp("GoAnimLayoutMain", {{"SceneName", 11},
                                                               {"CloudSound", "/Voices/Cloud"},
                                                               {"button", "/Camera/Cloud"},
                                                               {"skeleUnit", "/Camera/Monkey"}})});
  cloud["scale"] = Json::array({0.75, 0.75});
  onCamera.push_back(cloud);
  Json monkey = Named("Monkey", 8.6, -3.9, 10);
  monkey["components"] = Json::array({kit::BoxArea(2, 2.2), Rig("monkey", 22),
                                      Comp("AudioSource", {{"clip", kVoice + "monkey.wav"}}),
                                      Comp("touchmain", {{"touch", "/Camera/Monkey"},
                                                         {"NightVoive", "/Voices/Owl"},
                                                         {"timerr", 1.5},
                                                         {"timerNight", 1.5},
                                                         {"isMain", true}})});
  Json owl = Named("Owl", 8.6, -3.9, 10);
  // Owl and monkey share one spot, as moon and sun do. The night one of each pair starts inactive
  // so that the two aren't drawn over each other, and DayNight below lists both sides.
  owl["active"] = false;
  owl["components"] = Json::array({kit::BoxArea(2.2, 2.4), Rig("owl", 22),
                                   Comp("AudioSource", {{"clip", kVoice + "owl.wav"}}),
                                   Comp("touchmain", {{"touch", "/Camera/Owl"},
                                                      {"NightVoive", "/Voices/Owl"},
                                                      {"timerr", 1.5},
                                                      {"timerNight", 1.5},
                                                      {"isMain", true}})});
  Json sun = Named("Sun", -7.9, 3.8, 10);
  sun["components"] = Json::array({Rig("sky", 5)});
  Json moon = Named("Moon", -7.9, 3.8, 10);
  moon["active"] = false;
  moon["components"] = Json::array({kit::Sprite(kPic + "moon.png", 1.8, 1.8, 5)});
  // The hand points at the first button from below its right.
  Json hand = kit::Hidden("Hand");
  hand["position"] = Json::array({ButtonX(0) + 0.6, ButtonY(0) - 1.1, 10});
  hand["components"] = Json::array({Comp("SkeletalAnimation", {{"skeletonData", "rigs/hand.rig"}, {"sortingOrder", 40}})});
  onCamera.push_back(monkey);
  onCamera.push_back(owl);
  onCamera.push_back(sun);
  onCamera.push_back(moon);
  // On the strip, not directly on the camera: it has to scroll away together with the button it
  // points at, and GuideControl is given its path under the strip.
  onStrip.push_back(hand);
  strip["children"] = onStrip;
  onCamera.insert(onCamera.begin(), strip);
  onCamera.push_back(StarCounterObjects(-2.2, 4.4));
  camera["children"] = onCamera;
  objects.push_back(camera);
  objects.push_back(kit::TouchRelay());
  // The hills reach down past a 4:3 screen's bottom edge (-7.2), their tops
  // where a 16:9 screen shows them.
  objects.push_back(Layer("SkyDay", "sky_day", 0.4, 12.05, 11.05, 0));
  // Centre -4.35 less half of 5.7 gives the bottom at -7.2; the top is at -1.5. A 16:9 view, which
  // ends at -5.4, still shows the upper 3.9 of the hills.
  objects.push_back(Layer("HillsDay", "hills_day", -4.35, 12.05, 5.7, 1));
  // Same places and sizes as the day layers, so changing over doesn't move the horizon. A change
  // to one pair belongs in the other too.
  Json skyNight = Layer("SkyNight", "sky_night", 0.4, 12.05, 11.05, 0);
  Json hillsNight = Layer("HillsNight", "hills_night", -4.35, 12.05, 5.7, 1);
  objects.push_back(skyNight);
  objects.push_back(hillsNight);
  Json clock = kit::Obj("Clock");
  // sytemTime gets the greeting panel and its four narrations, DayNight the objects to swap. A new
  // picture with a day and a night form needs one entry in each of the two lists.
  clock["components"] = Json::array(
      {Comp("sytemTime", {{"background", "/Camera/Sun"},
                          {"ismain", true},
                          {"timeofday", "/Canvas/Greeting/TimeOfDay"},
                          {"box", "/Canvas/Greeting"},
                          {"mybox", "/Canvas/Greeting"},
                          {"NaritionMorning", "/Canvas/Greeting/Morning"},
                          {"NaritionAfternon", "/Canvas/Greeting/Afternoon"},
                          {"NaritionNight", "/Canvas/Greeting/Night"},
                          {"gotobed", "/Canvas/Greeting/Bed"}}),
       Comp("DayNight", {{"day", Json::array({"/SkyDay", "/HillsDay", "/Camera/Sun", "/Camera/Monkey"})},
                         {"night", Json::array({"/SkyNight", "/HillsNight", "/Camera/Moon", "/Camera/Owl"})}})});
  objects.push_back(clock);
  Json voices = kit::Obj("Voices");
  voices["children"] = Json::array({Voice("Cloud", kVoice + "cloud.wav"), Voice("Owl", kVoice + "owl.wav")});
  // Voice hides its object, so the two are switched on here; with playOnAwake left false, that
  // alone doesn't start the clips.
  voices["children"][0]["active"] = true;
  voices["children"][1]["active"] = true;
  objects.push_back(voices);
  Json back = kit::Obj("Back");
  // The back key and the HomeButton lead to the same scene by separate routes, this bk component
  // and the LevelLoader on Home, so a new target must be set in both.
  back["components"] = Json::array({Comp("bk", {{"sceneName", "Main_Menu"},
                                                 {"loadingScreen", "/Canvas/Loading"},
                                                 {"slider", "/Canvas/Loading/Bar"}})});
  objects.push_back(back);
  Json home = kit::Obj("Home");
  home["components"] = Json::array({Comp("LevelLoader", {{"loadingScreen", "/Canvas/Loading"},
                                                         {"slider", "/Canvas/Loading/Bar"}})});
  objects.push_back(home);
  objects.push_back(PackManager(packs));
  objects.push_back(HubCanvas());
  return objects;
}

}  // namespace

namespace {

// The back key of a scene without a progress panel.
Json BackTo(const std::string& scene) {
  Json back = kit::Obj("Back");
  back["components"] = Json::array({Comp("bk", {{"sceneName", scene}})});
  return back;
}

// The islands map "11": an island per level on a sea wider than the
// screen, one after another from the left, up and down; the star total,
// and the way back to the hub.
struct Island {
  double x, y;
};
// Sets the number of islands, keys and offsets, and through the last island's x also the length of
// the sea.
constexpr int kIslandCount = 24;
constexpr double kIslandGap = 5.5;
// The index is taken modulo 4 in IslandAt, so a longer or shorter list needs that number changed
// as well.
const double kIslandYs[] = {0.6, -1.2, 0.8, -0.8};
Island IslandAt(int index) {
  // Index counts from 0: index 0 is at (-5.5, 0.6), index 5 at (22, -1.2), since -5.5 + 27.5 = 22
  // and 5 % 4 = 1.
  return {-kIslandGap + kIslandGap * index, kIslandYs[index % 4]};
}
// The sea, in tiles as wide as the first one, from the screen's left edge
// to past the last island.
constexpr double kSeaTile = 30;

Json IslandsMap() {
  Json objects = Json::array();
  Json camera = kit::MainCamera("#4fc3f7");
  camera["name"] = "Camera";
  camera["children"] = Json::array({StarCounterObjects(0, 4.3)});
  objects.push_back(camera);
  objects.push_back(kit::TouchRelay());
  Json content = kit::Obj("Content");
  Json children = Json::array();
  // As tall as the canvases' cover: a 4:3 screen sees sea to its edges.
  const double seaEnd = IslandAt(kIslandCount - 1).x + kScreenWidth;
  // A tile is laid as long as its left edge, -12 + 30k, is before seaEnd. The last island is at
  // 121, so seaEnd is 140.2 and k runs from 0 to 5: the sea covers -12 to 168.
  for (int k = 0; 3 - kSeaTile / 2 + kSeaTile * k < seaEnd; ++k) {
    Json sea = Named(k == 0 ? "Sea" : "Sea" + std::to_string(k + 1), 3 + kSeaTile * k, 0);
    sea["components"] = Json::array({kit::Sprite(kPic + "sea.png", kSeaTile, kit::kCoverHeight / 100, 0)});
    children.push_back(sea);
  }
  Json islands = Json::array(), keys = Json::array(), offsets = Json::array();
  // Keys, offsets and island paths are filled in the same round, so one index means the same
  // island in each list. Keys and names count from 1.
  for (int i = 0; i < kIslandCount; ++i) {
    keys.push_back(IslandDoneKey(i + 1));
    // The content slides so that the island just won stands right of the
    // middle, the islands before it in view.
    const Island at = IslandAt(i);
    // An island up to x 5.5 needs no slide; beyond that the offset brings it back to 5.5. The
    // third, at 5.5, gives 0, the fourth, at 11, gives -5.5 and the last, at 121, gives -115.5.
    offsets.push_back(Json::array({at.x > 5.5 ? -(at.x - 5.5) : 0, 0, 0}));
    const std::string name = "Island" + std::to_string(i + 1);
    Json island = Named(name, at.x, at.y);
    island["components"] = Json::array({Rig("island", 5)});
    children.push_back(island);
    islands.push_back("/Content/" + name);
  }
  content["children"] = children;
  objects.push_back(content);
  Json map = kit::Obj("Map");
  map["components"] = Json::array({Comp("StarControler", {{"islands", islands},
                                                          {"m_string", keys},
                                                          {"pos", offsets},
                                                          {"content", "/Content"},
                                                          {"getStar", "/Map/GetStar"}})});
  Json getStar = kit::Obj("GetStar");
  getStar["components"] = Json::array({Comp("AudioSource", {{"clip", "sounds/stars.wav"}})});
  map["children"] = Json::array({getStar});
  objects.push_back(map);
  Json back = kit::Obj("Back");
  // Two ways to the same scene: bk serves the back key, while the LevelLoader is the target of the
  // on-screen BackButton below.
  back["components"] = Json::array({Comp("bk", {{"sceneName", "main"},
                                                 {"loadingScreen", "/Canvas/Loading"},
                                                 {"slider", "/Canvas/Loading/Bar"}}),
                                    Comp("LevelLoader", {{"loadingScreen", "/Canvas/Loading"},
                                                         {"slider", "/Canvas/Loading/Bar"}})});
  objects.push_back(back);
  Json canvas = kit::Canvas("Canvas", 10);
  canvas["children"] = Json::array(
      {kit::Button("BackButton", -840, 440, 150, kPic + "back.png",
                   Json::array({{{"target", "/Back"}, {"type", "LevelLoader"}, {"method", "LoadLevel"}, {"arg", "main"}}})),
       kit::Label("Title", 0, -460, 1000, 140, "جزیره‌ها", 90, "#ffffff"), LoadingPanel()});
  objects.push_back(canvas);
  objects.push_back(Voice("Name", kVoice + "islands.wav", true));
  // Must directly follow the push, as back() is whatever was added last. Without it the voice
  // object would stay hidden.
  objects.back()["active"] = true;
  return objects;
}

// The start-up: a title, and after the clip time was asked for (or at once
// when touched) the play button that opens the intro video.
Json Start() {
  Json objects = Json::array({kit::MainCamera("#ffe9a8"), kit::TouchRelay()});
  Json startup = kit::Obj("Startup");
  // The area covers a full 16:9 view, 19.2 by 10.8, so a touch anywhere on it counts. The
  // component holds the path of the Play button, which starts inactive.
  startup["components"] = Json::array({kit::BoxArea(19.2, 10.8), Comp("introToMain", {{"levelloader", "/Canvas/Play"}})});
  objects.push_back(startup);
  Json go = kit::Obj("Go");
  go["components"] = Json::array({Comp("loading")});
  objects.push_back(go);
  Json canvas = kit::Canvas("Canvas", 10);
  Json play = kit::Button("Play", 0, -250, 260, "pictures/shell/play_button.png",
                          Json::array({{{"target", "/Go"}, {"type", "loading"}, {"method", "go2LevelAsync"},
                                        {"arg", "classic_video"}}}));
  play["active"] = false;
  canvas["children"] = Json::array({kit::UiImage("Island", 0, 150, 420, 420, kPic + "island.png", false),
                                    kit::Label("Title", 0, -470, 1400, 160, "به دنیای کلاسیک خوش آمدی!", 80, "#5a3e8c"),
                                    play});
  objects.push_back(canvas);
  objects.push_back(BackTo("main"));
  objects.push_back(Voice("Welcome", kVoice + "welcome.wav", true));
  objects.back()["active"] = true;
  return objects;
}

// The intro video on a canvas picture, bubbles at its end.
Json Video() {
  Json objects = Json::array({kit::MainCamera("#000000")});
  Json controller = kit::Obj("Intro");
  // The controller is handed the video, the music and the bubbles by path. The video has
  // playOnAwake off and starts hidden, so its start is left to this component.
  controller["components"] = Json::array({Comp("VideoController", {{"videoplayer", "/Canvas/Video"},
                                                                   {"Bksound", "/Bksound"},
                                                                   {"hobabb", "/Canvas/Bubbles"}})});
  objects.push_back(controller);
  Json music = kit::Obj("Bksound");
  music["components"] = Json::array({Comp("AudioSource", {{"clip", "sounds/win.wav"}, {"playOnAwake", true}})});
  objects.push_back(music);
  objects.push_back(BackTo("main"));
  Json canvas = kit::Canvas("Canvas", 10);
  Json video = kit::Hidden("Video");
  // The player sends its picture and sound to components on its own object, so the Image has no
  // sprite and the AudioSource no clip.
  video["components"] = Json::array({kit::Rect(1920, 1080), Comp("Image", {{"raycastTarget", false}}),
                                     Comp("AudioSource"),
                                     Comp("VideoPlayer", {{"clip", "videos/classic/intro.mp4"},
                                                          {"playOnAwake", false},
                                                          {"targetImage", "/Canvas/Video"},
                                                          {"audioOutput", "/Canvas/Video"}})});
  Json bubbles = kit::UiImage("Bubbles", 0, 0, 900, 900, kPic + "bubbles.png", false);
  bubbles["active"] = false;
  canvas["children"] = Json::array({video, bubbles});
  objects.push_back(canvas);
  return objects;
}

// The word intro: the word, its letters turning into nine touchable tiles,
// and the way on to the automatic loader.
Json Word() {
  Json objects = Json::array({kit::MainCamera("#fff3e0"), kit::TouchRelay()});
  Json controller = kit::Obj("WordIntro");
  // Two objects serve two fields each: /Word is both Word and gardone, /Pronunciation both
  // Pronunciation and WordDestroy.
  Json fields = {{"kamrang", "/Kamrang"}, {"Word", "/Word"}, {"Pronunciation", "/Pronunciation"},
                 {"gardone", "/Word"},   {"WordDestroy", "/Pronunciation"}};
  Json letters = Json::array();
  // The tile's name doubles as the field name, g1 to g9. The tiles stand 2 apart from 8 to -8,
  // with g5 at 0, and their areas of 1.5 leave 0.5 between them.
  for (int i = 1; i <= 9; ++i) {
    const std::string name = "g" + std::to_string(i);
    fields[name] = "/Letters/" + name;
    // Persian reads from the right: the first letter stands at the right.
    Json letter = Named(name, 8 - 2 * (i - 1), -2.2);
    if (i >= 3) letter["active"] = false;
    letter["components"] = Json::array({kit::BoxArea(1.5, 1.5), kit::Sprite(kPic + "letter_tile.png", 1.5, 1.5, 4),
                                        Comp("AudioSource", {{"clip", "sounds/click.wav"}})});
    Json face = Named("Face", 0, 0);
    face["components"] = Json::array({kit::Sprite(kPic + "letter_" + std::to_string(i) + ".png", 1.5, 1.5, 5)});
    letter["children"] = Json::array({face});
    letters.push_back(letter);
  }
  controller["components"] = Json::array({Comp("intro", fields),
                                          Comp("StateAnimation", {{"states", Json::array({{{"name", "idle"}, {"duration", 0}}})}})});
  objects.push_back(controller);
  // Two states: still holds until the flag anim is raised, then go moves the object for 0.8
  // seconds. The arguments are JSON text, so a malformed one throws while the scene is being
  // built; from should equal the object's own position, or it would jump as the move starts.
  auto states = [](const std::string& from, const std::string& to) {
    return Json::array({{{"name", "still"}, {"duration", 0}, {"transitions", Json::array({{{"flag", "anim"}, {"to", "go"}}})}},
                        {{"name", "go"}, {"duration", 0.8},
                         {"keyframes", Json::array({{{"time", 0}, {"position", Json::parse(from)}},
                                                    {{"time", 0.8}, {"position", Json::parse(to)}}})}}});
  };
  Json word = kit::Hidden("Word");
  word["position"] = Vec(0, 2);
  word["components"] = Json::array({kit::Sprite(kPic + "word.png", 9, 2.6, 3),
                                     Comp("StateAnimation", {{"states", states("[0, 2, 0]", "[0, 2.6, 0]")}}),
                                     Comp("AudioSource", {{"clip", "sounds/stars.wav"}})});
  Json pron = kit::Hidden("Pronunciation");
  pron["position"] = Vec(0, -0.2);
  pron["components"] = Json::array({kit::Sprite(kPic + "star.png", 1.2, 1.2, 3),
                                     Comp("StateAnimation", {{"states", states("[0, -0.2, 0]", "[0, -1, 0]")}})});
  Json kamrang = kit::Hidden("Kamrang");
  kamrang["position"] = Vec(0, 0);
  kamrang["components"] = Json::array({kit::Sprite(kPic + "greeting_box.png", 22, 12, 1), });
  // Relies on the sprite being the first component; adding one before it would colour the wrong
  // thing. At 22 by 12 and order 1 the picture fills the view behind the word and the tiles.
  kamrang["components"][0]["color"] = "#ffe0b250";
  Json lettersRoot = kit::Obj("Letters");
  lettersRoot["children"] = letters;
  objects.push_back(word);
  objects.push_back(pron);
  objects.push_back(kamrang);
  objects.push_back(lettersRoot);
  Json go = kit::Obj("Go");
  go["components"] = Json::array({Comp("loadscene")});
  objects.push_back(go);
  Json canvas = kit::Canvas("Canvas", 10);
  canvas["children"] = Json::array({kit::Button("Next", 840, -440, 170, "pictures/shell/play_button.png",
                                                Json::array({{{"target", "/Go"}, {"type", "loadscene"},
                                                              {"method", "go2LevelAsync"}, {"arg", "classic_loader"}}}))});
  objects.push_back(canvas);
  objects.push_back(BackTo("main"));
  return objects;
}

// The automatic loader: the hub opens by itself behind a progress bar.
Json Loader() {
  Json objects = Json::array({kit::MainCamera("#3d2a6b")});
  Json auto_ = kit::Obj("Auto");
  // No scene name is passed here: the component is handed only the panel and bar to show progress
  // on. The scene has no touch relay either, as nothing in it waits for the child.
  auto_["components"] = Json::array({Comp("introAuto", {{"loadingScreen", "/Canvas/Loading"},
                                                        {"slider", "/Canvas/Loading/Bar"}})});
  objects.push_back(auto_);
  Json canvas = kit::Canvas("Canvas", 10);
  canvas["children"] = Json::array({kit::UiImage("Island", 0, 200, 420, 420, kPic + "island.png", false), LoadingPanel()});
  objects.push_back(canvas);
  return objects;
}

}  // namespace

// Counts from 1 and is visible outside this file. The text "island1" also stands spelled out in
// HubButton's m_string, so a changed format must be carried over there.
std::string IslandDoneKey(int island) { return "island" + std::to_string(island); }

// Each file name is the name other scenes load it by, such as main or classic_video, so renaming a
// file means changing those arguments too. The manifests affect only the hub, through its pack
// table.
void WriteClassicHubScenes(const std::string& outDir, const std::vector<std::string>& manifests) {
  WriteScene(outDir + "/main.scene", Hub(MainPackTable(manifests)));
  WriteScene(outDir + "/11.scene", IslandsMap());
  WriteScene(outDir + "/classic_start.scene", Start());
  WriteScene(outDir + "/classic_video.scene", Video());
  WriteScene(outDir + "/classic_word.scene", Word());
  WriteScene(outDir + "/classic_loader.scene", Loader());
}

}  // namespace scenegen

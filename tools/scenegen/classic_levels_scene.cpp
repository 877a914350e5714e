// The classic levels, laid out on the 1920 x 1080 screen (world units are
// 100 pixels). Each level pays its coins through the scene's "coins"
// counter, takes its stars from its timer through the kit's LevelEnd, and
// goes back to the hub "main" (its home button, its end, the back key).
#include "classic_levels_scene.h"

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "classic_hub_scene.h"
#include "classic_level_table.h"
#include "kit/furniture.h"
#include "kit/objects.h"
#include "kit/ui.h"
#include "kit/world.h"

namespace scenegen {
namespace {

using namespace kit;  // NOLINT
namespace fs = std::filesystem;

// Adds the folder and the ending that the level table leaves out: "cl_star" becomes
// "pictures/classic_levels/cl_star.png". The table's own Pic is a different function, and the two
// do not clash because each sits in its file's unnamed namespace.
std::string Pic(const std::string& name) { return "pictures/classic_levels/" + name + ".png"; }
// An empty name would still give a path, "voices/classic_levels/.wav", so callers must pass a real
// voice. TapAll rounds have an empty answer, and WriteTapAll therefore makes no answer sound.
std::string Voice(const std::string& name) { return "voices/classic_levels/" + name + ".wav"; }

// The size is used for both width and height. The sprite is the first component, and callers
// append touch areas and scripts after it; WritePuzzle1 relies on that position when it tints a
// picture.
Json Picture(const std::string& name, const std::string& picture, double x, double y, double size, int order) {
  Json o = At(name, x, y);
  o["components"] = Json::array({Sprite(Pic(picture), size, size, order)});
  return o;
}

// Has the same form as Picture, with the rig in place of the sprite, so callers can append
// components in the same way.
Json Rigged(const std::string& name, const std::string& rig, double x, double y, int order) {
  Json o = At(name, x, y);
  o["components"] = Json::array(
      {Comp("SkeletalAnimation", {{"skeletonData", "rigs/" + rig + ".rig"}, {"sortingOrder", order}})});
  return o;
}

// Without flags the clip waits until something plays it. Each source in this file that sets
// playOnAwake sits on an object that starts inactive, so the sound belongs to the moment the
// object is shown and not to the start of the scene.
Json SoundSource(const std::string& clip, bool playOnAwake = false, bool loop = false) {
  return Comp("AudioSource", {{"clip", clip}, {"playOnAwake", playOnAwake}, {"loop", loop}});
}

Json SoundObject(const std::string& name, const std::string& clip) {
  Json o = Obj(name);
  o["components"] = Json::array({SoundSource(clip)});
  return o;
}

// A kinematic body is moved by its script and not by gravity. The pieces, fruits, numbers and
// gifts that are dragged get one; the walker on the road does not.
Json Kinematic() { return Comp("Rigidbody2D", {{"bodyType", 1}}); }

// Works on a copy and returns it, so the result has to be used, as in `set = Hide(set)`. The
// object is still written to the scene and keeps its path; it only starts inactive. Children added
// afterwards, as with "Eyes" and "Fruits", come under the hidden parent.
Json Hide(Json o) {
  o["active"] = false;
  return o;
}

// One entry of an event list: the object's path, the component type and the method, all as text.
// Nothing checks them while the scene is written, so renaming an object means changing every path
// that mentions it.
Json Call(const std::string& target, const std::string& type, const std::string& method) {
  return Json{{"target", target}, {"type", type}, {"method", method}};
}

// A state with keyframes of scale (and alpha) at the given times.
Json State(const std::string& name, double duration, bool loop, const Json& keyframes) {
  // States with duration 0 hold a single pose. The looping ones end on the value they begin with,
  // as in 1, 1.15, 1, so the repeat shows no jump.
  return Json{{"name", name}, {"duration", duration}, {"loop", loop}, {"keyframes", keyframes}};
}
// Scales x and y together and leaves z at 1, so a picture grows or shrinks without being
// stretched.
Json ScaleKey(double t, double s) { return Json{{"time", t}, {"scale", Json::array({s, s, 1})}}; }
Json TurnKey(double t, double degrees) { return Json{{"time", t}, {"rotation", degrees}}; }
// Alpha 0 keeps an object active yet unseen, which "Eating" in the story uses to wait for its
// turn.
Json AlphaKey(double t, double a) { return Json{{"time", t}, {"alpha", a}}; }

// What every level holds: camera, touch relay, background, the coin
// counter (woken at the win), the timer with its three stars, the level
// end, the home button and the back key.
struct LevelFrame {
  // The names under which the level's stars and time are kept, and the next level's lock. Level 7
  // has "c7", "time7" and "lock8". Two levels sharing a key would write over each other.
  std::string starKey, timeKey, unlockKey;
  // The number of the level that is unlocked, the same one that ends unlockKey. The two are given
  // separately and must be changed together.
  int unlockNumber;
  int coins;
  int island = 0;              // the islands map's island of the level; 0: none
  bool endStoresWitch = true;  // false: the level's own controller stores "witch"
  std::string background = "cl_sky";
};

// The objects made here are roots, and they point at each other by full path, such as
// "/CoinCanvas/coins" and "/Timer". Moving one under a parent or renaming it breaks those links
// and the "/LevelEnd" call that each level makes when it is won.
void AddFrame(Json& objects, const LevelFrame& f) {
  objects.push_back(MainCamera("#b3e5fc"));
  objects.push_back(TouchRelay());
  // The camera follows the canvas, so a taller screen (4:3) sees more sky
  // and ground: the picture covers what the canvases cover.
  Json bg = At("Background", 0, 0);
  // The kit's cover size is in pixels and a world unit is 100 pixels, hence the division.
  bg["components"] = Json::array({Comp("SpriteRenderer", {{"sprite", Pic(f.background)},
                                                          {"size", Vec(kCoverWidth / 100, kCoverHeight / 100)},
                                                          {"sortingLayer", "Background"}})});
  objects.push_back(bg);
  Json coinCanvas = Canvas("CoinCanvas", 10);
  // Light on the night sky, dark on the day's.
  Json coins = Label("coins", -820, 470, 260, 110, "0", 72, f.background == "cl_night" ? "#fff59d" : "#5d4037", false);
  // The counter starts disabled and holds the level's pay in howMuch. The label shows "0" until
  // then, and mycoin points back to this same label.
  coins["components"].push_back(Comp("coinController", {{"enabled", false}, {"dakheli", true}, {"howMuch", f.coins},
                                                        {"mycoin", "/CoinCanvas/coins"}}));
  coinCanvas["children"] = Json::array({coins});
  objects.push_back(coinCanvas);
  // All three stars start hidden. The timer below gets their paths, so their names have to match
  // the ones it is given.
  Json stars = Obj("Stars");
  stars["children"] = Json::array({Hide(Picture("One", "cl_star", -1.3, 4.3, 1.1, 30)),
                                   Hide(Picture("Two", "cl_star", 0, 4.5, 1.3, 30)),
                                   Hide(Picture("Three", "cl_star", 1.3, 4.3, 1.1, 30))});
  objects.push_back(stars);
  Json t = Obj("Timer");
  t["components"] = Json::array({Comp("timer", {{"StarCounter", f.starKey}, {"StarLevel", f.timeKey},
                                                {"LockName", f.unlockKey}, {"LockNmber", f.unlockNumber},
                                                {"Onestar", "/Stars/One"}, {"Twostar", "/Stars/Two"},
                                                {"Threestar", "/Stars/Three"}})});
  objects.push_back(t);
  Json end = Obj("LevelEnd");
  // When the level's own controller stores the island, LevelEnd is given island 0 but still gets
  // the key. The story is the one such case: its frame has island 1 and endStoresWitch false, so
  // LevelEnd receives 0 together with the done key of island 1.
  end["components"] = Json::array({Comp("LevelEnd", {{"levelTimer", "/Timer"}, {"coins", "/CoinCanvas/coins"}, {"nextDelay", 1},
                                                    {"island", f.endStoresWitch ? f.island : 0},
                                                    {"islandKey", f.island > 0 ? IslandDoneKey(f.island) : ""}})});
  objects.push_back(end);
  // Drawn at order 40, above the stars and trophies at 30, so it stays visible when the level is
  // over. Its touch area is as large as the picture.
  Json home = Picture("Home", "cl_home", 8.6, 4.5, 1.2, 40);
  home["components"].push_back(BoxArea(1.2, 1.2));
  home["components"].push_back(Comp("UIManagerN", {{"button", 0}, {"SceneName", "main"}}));
  objects.push_back(home);
  Json back = Obj("Back");
  back["components"] = Json::array({Comp("bk", {{"sceneName", "main"}})});
  objects.push_back(back);
}

// The scene's name becomes the file's name. The folder has to exist already, which
// WriteClassicLevelScenes sees to before it calls any writer.
void Write(const std::string& outDir, const std::string& scene, const Json& objects) {
  WriteScene((fs::path(outDir) / (scene + ".scene")).string(), objects);
}

// --- the number characters story -------------------------------------------

void WriteStory(const std::string& outDir) {
  Json objects = Json::array();
  // The first level: keys "c1" and "time1", unlocking level 2, for 10 coins on island 1. The last
  // value is false because the story's own controller stores the island, so LevelEnd must not.
  AddFrame(objects, {"c1", "time1", "lock2", 2, 10, 1, false});
  // Rigs, voices and xs are read by the same index, so a number's figure, spoken name and place
  // stay together only while the three lists keep the same order.
  const std::vector<std::string> numberRigs = {"cl_n1", "cl_n2", "cl_n3"};
  const std::vector<std::string> numberVoices = {"cl_yek", "cl_do", "cl_se"};
  const double xs[] = {-5, -1.5, 2};
  // These three stand at the root because every DragMain below names "/Yes" and "/Lose" by path,
  // for the numbers as well as the bananas.
  objects.push_back(SoundObject("Yes", "sounds/right.wav"));
  objects.push_back(SoundObject("Lose", Voice("cl_wrong")));
  objects.push_back(SoundObject("Kamrang", "sounds/click.wav"));

  Json moon = Picture("Story", "cl_moon", 7, 3.4, 2.2, 5);
  // The controller at the end lists state names such as "open", "big", "say", "snore" and "eat".
  // They have to be spelt the same in both places, since text is all that joins them.
  moon["components"].push_back(Comp("StateAnimation", {{"states", Json::array({
      State("rest", 0, false, Json::array({ScaleKey(0, 1)})),
      State("open", 1, false, Json::array({ScaleKey(0, 0.2), ScaleKey(1, 1)})),
      State("big", 1.5, false, Json::array({ScaleKey(0, 1), ScaleKey(0.75, 1.6), ScaleKey(1.5, 1)})),
      State("say", 2, true, Json::array({ScaleKey(0, 1), ScaleKey(1, 1.15), ScaleKey(2, 1)})),
      State("snore", 2, true, Json::array({TurnKey(0, -8), TurnKey(1, 8), TurnKey(2, -8)})),
      State("eat", 1, false, Json::array({ScaleKey(0, 1), ScaleKey(1, 1.2)}))})}}));
  objects.push_back(moon);

  Json places = Obj("Places");
  Json numbers = Obj("Numbers");
  std::vector<std::string> numberPaths;
  // All paths are collected first, because each number's DragMain is given the whole list,
  // including numbers that have not been built yet.
  for (int i = 0; i < 3; ++i) numberPaths.push_back("/Numbers/" + std::to_string(i + 1));
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    // The empty place carries the same name as its number, "1" to "3", and stands straight above
    // it at the same x. The touch area is smaller than the picture, 1.4 against 2.
    Json place = Picture(n, "cl_place", xs[i], 2, 2, 1);
    place["components"].push_back(BoxArea(1.4, 1.4));
    places["children"].push_back(place);
    Json number = Rigged(n, numberRigs[static_cast<size_t>(i)], xs[i], -2.6, 10);
    // The drag script needs an area to touch and a body to move, and the voice on the same object
    // speaks this number's name.
    number["components"].push_back(BoxArea(1.8, 1.8));
    number["components"].push_back(Kinematic());
    number["components"].push_back(SoundSource(Voice(numberVoices[static_cast<size_t>(i)])));
    number["components"].push_back(Comp("DragMain", {{"gm", "/Game"}, {"yesss", "/Yes"}, {"loseee", "/Lose"},
                                                     {"OtherskeleUnit", numberPaths}}));
    numbers["children"].push_back(number);
  }
  objects.push_back(places);
  objects.push_back(numbers);

  std::vector<std::string> monkeys;
  const double mx[] = {-8, 8, -7.5, 6};
  const double my[] = {-1, -1, 3.8, 1};
  for (int k = 0; k < 4; ++k) {
    // The monkeys start hidden and are handed to the controller as a list of paths, in the order
    // in which they are made here.
    objects.push_back(Hide(Picture("Monkey" + std::to_string(k), "cl_monkey", mx[k], my[k], 2, 12)));
    monkeys.push_back("/Monkey" + std::to_string(k));
  }

  // After the march: three bananas for the monkey's plate.
  Json fruits = Hide(Obj("Fruits"));
  Json plate = Obj("Plate");
  Json plateArea = Picture("mive", "cl_plate", 6, -2.8, 2, 2);
  plateArea["components"].push_back(BoxArea(1.6, 1.2));
  plate["children"] = Json::array({plateArea});
  fruits["children"].push_back(plate);
  for (int k = 0; k < 3; ++k) {
    // Each banana has the same name as the plate's area, "mive", so each gets a holder of its own:
    // "/Fruits/F0/mive", "/Fruits/F1/mive" and so on. Side by side under one parent, their paths
    // would be the same.
    Json holder = Obj("F" + std::to_string(k));
    // The bananas stand at -6, -3 and 0, well to the left of the plate at 6, so each one has to be
    // carried.
    Json banana = Rigged("mive", "cl_banana", -6 + 3 * k, -2.6, 11);
    banana["components"].push_back(BoxArea(1.5, 1.5));
    banana["components"].push_back(Kinematic());
    // isPlus is set here and left out for the numbers, and so tells the same drag script which of
    // the two tasks it serves.
    banana["components"].push_back(Comp("DragMain", {{"gm", "/Game"}, {"yesss", "/Yes"}, {"loseee", "/Lose"},
                                                     {"isPlus", true}}));
    holder["children"] = Json::array({banana});
    fruits["children"].push_back(holder);
  }
  objects.push_back(fruits);

  Json eater = Rigged("Eater", "cl_monkey_eat", 7.6, -1.6, 6);
  objects.push_back(eater);
  Json eating = Picture("Eating", "cl_banana", 7, -1.2, 1, 7);
  // The banana is active from the start but fully transparent in "wait". "eat" makes it visible at
  // once and shrinks it to a fifth of its size within one second.
  eating["components"].push_back(Comp("StateAnimation", {{"states", Json::array({
      State("wait", 0, false, Json::array({AlphaKey(0, 0)})),
      State("eat", 1, false, Json::array({AlphaKey(0, 1), ScaleKey(0, 1), ScaleKey(1, 0.2)}))})}}));
  objects.push_back(eating);

  Json marcher = Rigged("Marcher", "cl_elephant", -8, -3.3, 8);
  marcher["components"].push_back(SoundSource("sounds/balloons_arrive.wav"));
  objects.push_back(marcher);
  // Drawn at order 20, above the numbers at 10 and the marcher at 8, so the burst covers them
  // while it pulses.
  Json boom = Hide(Picture("Boom", "cl_boom", -1.5, -2.4, 3, 20));
  boom["components"].push_back(Comp("StateAnimation", {{"states", Json::array({
      State("pulse", 0.6, true, Json::array({ScaleKey(0, 0.8), ScaleKey(0.3, 1.1), ScaleKey(0.6, 0.8)}))})}}));
  objects.push_back(boom);

  Json eyes = Hide(Obj("Eyes"));
  eyes["children"].push_back(Picture("Look", "cl_eyes", 2, 3.6, 1.2, 12));
  // Seven entries made from three sounds, so the voices come round again when a sleeper is touched
  // more often than three times. The sound objects themselves are made after the sleepers, at the
  // root.
  const std::vector<std::string> wake = {"/Wake1", "/Wake2", "/Wake3", "/Wake1", "/Wake2", "/Wake3", "/Wake1"};
  for (int k = 0; k < 3; ++k) {
    // The sleepers stand at -6, -2.5 and 1. Their count must match NumberOfEye in the controller
    // below, which is 3.
    Json s = Rigged("Sleeper" + std::to_string(k), "cl_sleeper", -6 + 3.5 * k, 0, 14);
    s["components"].push_back(BoxArea(1.8, 1.8));
    s["components"].push_back(Comp("TouchSpineGame", {{"gm", "/Game"}, {"wakeUp", wake}}));
    eyes["children"].push_back(s);
  }
  objects.push_back(eyes);
  for (int k = 1; k <= 3; ++k) objects.push_back(SoundObject("Wake" + std::to_string(k), Voice("cl_wake" + std::to_string(k))));

  const double zx[] = {3.4, -3.6, 0};
  for (int k = 0; k < 3; ++k) objects.push_back(Hide(Picture("Snore" + std::to_string(k), "cl_zzz", zx[k], 3.6, 1.3, 15)));
  objects.push_back(Hide(Picture("Party", "cl_party", -6.5, 3.4, 2, 15)));
  objects.push_back(SoundObject("EatSound", "sounds/pop.wav"));

  Json narration = Hide(Picture("Narration", "cl_speech", -4, 3.2, 2, 16));
  // The closing words are tied to the hidden picture, so showing "Narration" is enough to start
  // them.
  narration["components"].push_back(SoundSource(Voice("cl_story_end"), true));
  objects.push_back(narration);
  objects.push_back(Hide(Picture("Final", "cl_trophy", 0, 0.5, 3.4, 25)));
  Json next = Hide(Picture("Next", "cl_next", 7.4, -3.6, 1.8, 26));
  // The next button has the same script and scene as the home button, so it leads back to the hub
  // and not straight to the second level.
  next["components"].push_back(BoxArea(1.8, 1.8));
  next["components"].push_back(Comp("UIManagerN", {{"button", 0}, {"SceneName", "main"}}));
  objects.push_back(next);

  Json game = Obj("Game");
  // The controller's lists go by position. The nullptr in myAnim holds entry 6 free so that the
  // later ones keep their places: the eater is 4 and again 7, the eating banana 8, the fruits 9
  // and the narration 10. Removing it would shift all that follow. A win is reported to LevelEnd,
  // as in the other levels.
  game["components"] = Json::array({Comp("GameManager", {
      {"SpineNumbers", numberPaths}, {"monkey", monkeys}, {"eyes", Json::array({"/Eyes"})},
      {"snors", Json::array({"/Snore0", "/Snore1", "/Snore2", "/Party", "/EatSound"})},
      {"targets", Json::array({"/Places", "/Fruits"})},
      {"myAnim", Json::array({"/Story", "/Marcher", "/Boom", "/Final", "/Eater", "/Next", nullptr, "/Eater", "/Eating",
                              "/Fruits", "/Narration"})},
      {"animationName", Json::array({"open", "big", "say", "snore", "eat", "in1", "in2", "up1", "up2"})},
      {"AnimTime", 3}, {"NumberOfEye", 3}, {"Counter", Json::array({0, 0, 0, 1})},
      {"onWin", Json::array({Call("/LevelEnd", "LevelEnd", "Finish")})}})});
  objects.push_back(game);
  Write(outDir, "classic_story", objects);
}

// --- puzzle levels ---------------------------------------------------------

// A level controller of the given kind; `sounds` 25..28 are the win, the
// background character and the two voice lines.
Json Controller(int kind, int finalAnim, const Json& extra) {
  Json sounds = Json::array();
  // Entries 0 to 24 stay empty, so the four sounds pushed next land on 25 to 28. A sound added in
  // front of them would move all four.
  for (int i = 0; i < 25; ++i) sounds.push_back(nullptr);
  for (const char* s : {"/Sounds/Win", "/Sounds/Back", "/Sounds/Line1", "/Sounds/Line2"}) sounds.push_back(s);
  // `kind` selects the level's rules: 1 for the four-piece puzzle, 2 for the road and 3 for
  // choosing pictures. For kind 3, finalAnim is the number of right pictures to touch, so it has
  // to agree with the pictures placed.
  Json fields = {{"WitchLevel", kind}, {"finalAnim", finalAnim}, {"sceneIndex", "main"}, {"guide", true},
                 {"sounds", sounds}, {"onWin", Json::array({Call("/LevelEnd", "LevelEnd", "Finish")})}};
  // Fields in `extra` replace those above when the names are equal, so a level can change a
  // default as well as add its own fields.
  for (auto& [k, v] : extra.items()) fields[k] = v;
  // The name "Level" at the root is fixed, because the pieces, pictures and trophies all send
  // their calls to "/Level".
  Json level = Obj("Level");
  level["components"] = Json::array({Comp("GameControlerN", fields)});
  return level;
}

// Pushes "Sounds" as the last object. Callers that add their own voices do so through
// objects.back(), and must do it before they push anything else, or the voice ends up under the
// wrong parent.
void AddLevelSounds(Json& objects) {
  Json sounds = Obj("Sounds");
  sounds["children"] = Json::array({SoundObject("Win", "sounds/win.wav"), SoundObject("Back", "sounds/click.wav"),
                                    SoundObject("Line1", Voice("cl_well_done")),
                                    SoundObject("Line2", Voice("cl_again_soon")),
                                    SoundObject("Right", "sounds/right.wav"), SoundObject("Wrong", "sounds/wrong.wav"),
                                    SoundObject("Pop", "sounds/pop.wav")});
  objects.push_back(sounds);
}

// The floating title: it floats in when its flag "anim" is set.
Json Floating(const std::string& picture, double x, double y, const std::string& guideVoice) {
  // Scale 0 in "away" keeps the picture unseen until the flag is set. It then grows for one second
  // in "in" and goes on to "float", which loops. The voice depends on the level: the table's rows
  // pass their goodbye, the first two puzzles their guide.
  Json o = Picture("Floating", picture, x, y, 1.8, 18);
  o["components"].push_back(SoundSource(Voice(guideVoice)));
  o["components"].push_back(Comp("StateAnimation", {{"states", Json::array({
      Json{{"name", "away"}, {"duration", 0}, {"keyframes", Json::array({ScaleKey(0, 0)})},
           {"transitions", Json::array({Json{{"flag", "anim"}, {"value", true}, {"to", "in"}}})}},
      Json{{"name", "in"}, {"duration", 1}, {"next", "float"}, {"keyframes", Json::array({ScaleKey(0, 0), ScaleKey(1, 1)})}},
      State("float", 2, true, Json::array({ScaleKey(0, 1), ScaleKey(1, 1.1), ScaleKey(2, 1)})),
      State("j1tok2", 1, false, Json::array({TurnKey(0, 0), TurnKey(1, 360)})),
      State("idle", 0, false, Json::array({ScaleKey(0, 1)}))})}}));
  return o;
}

// A drop under `parent` that falls into the basket of its own name.
Json Drop(const std::string& name, const std::string& picture, double x, double y, const std::string& basket,
          const std::string& parent = "/Objects/Fruits") {
  // `parent` has to be the place where the caller really hangs the drop, since the bubble's path
  // is built from it. For "sib" that gives "/Objects/Fruits/sib/Bubble", and the basket's "Empty"
  // and "Full" children are addressed in the same way. Each caught piece reports to the controller
  // through puzzlechange.
  Json o = Picture(name, picture, x, y, 1.5, 12);
  o["components"].push_back(BoxArea(1.3, 1.3));
  o["components"].push_back(Kinematic());
  o["components"].push_back(Comp("DrageQollab", {{"laki", "/Laki"}, {"pop", parent + "/" + name + "/Bubble"},
                                                 {"bubble", "/Sounds/Pop"}, {"snd", "/Sounds/Right"},
                                                 {"lastbox", basket + "/Empty"}, {"newbox", basket + "/Full"},
                                                 {"onCaught", Json::array({Call("/Level", "GameControlerN", "puzzlechange")})}}));
  o["children"] = Json::array({Hide(Picture("Bubble", "cl_bubble", 0.6, 0.6, 0.8, 13))});
  return o;
}

Json Ground(const std::string& name, double x, double y, double w) {
  Json o = At(name, x, y);
  // The sprite comes first and the box second. AddRoadEnd removes the first to get ground that is
  // not drawn, so this order must stay.
  o["components"] = Json::array({Sprite(Pic("cl_shelf"), w, 0.5, 3), BoxArea(w, 0.4)});
  return o;
}

// Four fruits dropped into their own baskets (the four-piece puzzle).
void WritePuzzle1(const std::string& outDir) {
  Json objects = Json::array();
  // The second level of the chain: it unlocks level 3, pays 10 coins and marks island 2. The last
  // two fields keep their defaults, so LevelEnd stores the island.
  AddFrame(objects, {"c2", "time2", "lock3", 3, 10, 2});
  AddLevelSounds(objects);
  objects.push_back(Rigged("Laki", "cl_child", 8, -2.6, 9));
  Json obj = Obj("Objects");
  obj["components"] = Json::array({SoundSource(Voice("cl_guide_fruit"))});
  const std::vector<std::pair<std::string, std::string>> fruits = {
      {"sib", "cl_apple"}, {"golabi", "cl_pear"}, {"porteghal", "cl_orange"}, {"angoor", "cl_grapes"}};
  Json baskets = Obj("Baskets");
  Json drops = Obj("Fruits");
  std::vector<std::string> pieces;
  // Each fruit starts above another fruit's basket, so every one is carried.
  const double starts[] = {-1.6, 6.2, -6.4, 2.4};
  for (size_t i = 0; i < fruits.size(); ++i) {
    // The baskets stand at -6, -2.6, 0.8 and 4.2. The grapes start nearest to their own, at 2.4,
    // which is still 1.8 away and more than the 1.45 at which fruit and basket boxes would touch.
    const double x = -6 + 3.4 * static_cast<double>(i);
    Json b = Picture(fruits[i].first, "cl_basket", x, -3, 2.2, 4);
    // The area is lower and narrower than the picture, 1.6 by 1 against 2.2, so a fruit has to
    // come close to the basket's middle.
    b["components"].push_back(BoxArea(1.6, 1));
    b["children"] = Json::array({Picture("Empty", fruits[i].second, 0, -0.1, 0.8, 5),
                                 Hide(Picture("Full", "cl_star", 0, 1.4, 0.9, 6))});
    // Child 0 is "Empty" and its component 0 is the sprite. The last two digits, 66, are the
    // alpha: 102 of 255, or 40 percent, so the basket shows a pale copy of the fruit that belongs
    // in it.
    b["children"][0]["components"][0]["color"] = "#ffffff66";
    baskets["children"].push_back(b);
    const std::string path = "/Objects/Fruits/" + fruits[i].first;
    drops["children"].push_back(Drop(fruits[i].first, fruits[i].second, starts[i], 3.1,
                                     "/Objects/Baskets/" + fruits[i].first));
    pieces.push_back(path);
  }
  obj["children"] = Json::array({Ground("1", -5.5, 2.2, 3), Ground("2", 1.3, 2.2, 3), Ground("3", 6.2, 2.2, 2.6),
                                 Ground("zamin", 0, -4.6, 19.2), baskets, drops});
  objects.push_back(obj);
  objects.push_back(Floating("cl_basket", 0, 4, "cl_guide_fruit"));
  // The trophy is part of the game here: it starts hidden, and touching it calls WinFinal, which
  // ends the level. The choosing levels have a trophy without a touch area.
  Json winner = Hide(Picture("Winner", "cl_trophy", 0, 0.3, 3, 30));
  winner["components"].push_back(BoxArea(3, 3));
  winner["components"].push_back(Comp("TouchGame", {{"trueChoice", true}, {"win", "/Sounds/Right"},
      {"onChosen", Json::array({Call("/Level", "GameControlerN", "WinFinal")})}}));
  objects.push_back(winner);
  // The piece paths were collected in the loop above, so the controller's list always holds the
  // same fruits as the scene.
  objects.push_back(Controller(1, 1, {{"WinCharacter", "/Winner"}, {"Objects", "/Objects"},
                                      {"floatingNumber", "/Floating"}, {"FloatingNumber", "/Floating"},
                                      {"backplay", "/Laki"}, {"spineNumbers", pieces},
                                      {"spineAnimal", Json::array({"/Laki"})}}));
  Write(outDir, "classic_puzzle_1", objects);
}

// A picture to touch, right or wrong; the right one hides `floating` (the
// question) and says the sound object `voice` (both optional).
Json Choice(const std::string& name, const std::string& picture, double x, double y, bool right,
            const std::string& voice, const Json& onChosen, double size = 2.4,
            const std::string& floating = "/Question") {
  Json o = Picture(name, picture, x, y, size, 10);
  // The touch area is 0.2 smaller than the picture, 2.2 for the usual 2.4, so that a touch at the
  // very edge does not count.
  o["components"].push_back(BoxArea(size - 0.2, size - 0.2));
  Json f = {{"trueChoice", right}, {"win", "/Sounds/Right"}, {"lose", "/Sounds/Wrong"}, {"laki", "/Laki"},
            {"colorToTurnTo", right ? "#fff59d" : "#b0bec5"}};
  // A wrong picture gets its sound and its colour but no event, so it never reaches the level
  // controller and cannot count toward the win.
  if (right) {
    if (!floating.empty()) f["floating"] = floating;
    if (!voice.empty()) f["TrueVoise"] = "/Sounds/" + voice;
    f["onChosen"] = onChosen;
  }
  o["components"].push_back(Comp("TouchGame", f));
  return o;
}

// Which one is the cat? Then which one is the fish? With a knob to turn
// and a notice to close.
void WritePuzzle2(const std::string& outDir) {
  Json objects = Json::array();
  AddFrame(objects, {"c3", "time3", "lock4", 4, 10, 3});
  AddLevelSounds(objects);
  // "Sounds" is still the last object here, so both names land under it. Choice looks them up as
  // "/Sounds/Cat" and "/Sounds/Fish".
  objects.back()["children"].push_back(SoundObject("Cat", Voice("cl_cat")));
  objects.back()["children"].push_back(SoundObject("Fish", Voice("cl_fish")));
  objects.push_back(Rigged("Laki", "cl_child", 7.6, -2.6, 9));
  objects.push_back(Rigged("Friend", "cl_friend", -7.8, -2.8, 9));
  // "Word2" below has the same place but starts hidden, so the second question can stand where the
  // first one was.
  Json question = Picture("Question", "cl_speech", 0, 3.4, 1.6, 8);
  objects.push_back(question);
  Json obj = Obj("Objects");
  obj["components"] = Json::array({SoundSource(Voice("cl_guide_cat"))});
  Json set1 = Obj("Set1");
  // The cat makes two calls: finalchange counts the answer, and faaast brings in the second set.
  // The fish needs only the first call, since nothing follows it.
  set1["children"] = Json::array(
      {Choice("Dog", "cl_dog", -4, -0.5, false, "", nullptr),
       Choice("Cat", "cl_cat", 0, -0.5, true, "Cat",
              Json::array({Call("/Level", "GameControlerN", "finalchange"), Call("/Change", "fastchange", "faaast")})),
       Choice("Cow", "cl_cow", 4, -0.5, false, "", nullptr)});
  Json set2 = Hide(Obj("Set2"));
  // The second guide sits on the hidden set and is spoken when the set appears, while the first
  // guide sits on "Objects".
  set2["components"] = Json::array({SoundSource(Voice("cl_guide_fish"), true)});
  set2["children"] = Json::array(
      {Choice("Chick", "cl_chick", -4, -0.5, false, "", nullptr),
       Choice("Frog", "cl_frog", 0, -0.5, false, "", nullptr),
       Choice("Fish", "cl_fish", 4, -0.5, true, "Fish",
              Json::array({Call("/Level", "GameControlerN", "finalchange")}))});
  obj["children"] = Json::array({set1, set2});
  objects.push_back(obj);
  objects.push_back(Hide(Picture("Word2", "cl_fish", 0, 3.4, 1.4, 9)));
  objects.push_back(Floating("cl_star", -7.6, 3.6, "cl_guide_cat"));
  Json knob = Picture("Knob", "cl_windmill", 7.4, 2.6, 2.4, 6);
  // The round area has a radius of 1.1 for a picture 2.4 wide, so it stays just inside the
  // windmill's edge.
  knob["components"].push_back(Comp("CircleCollider2D", {{"radius", 1.1}}));
  knob["components"].push_back(Comp("rotate"));
  objects.push_back(knob);
  Json change = Obj("Change");
  // The field names do not tell what they hold here: "GameManager" is the first set and "obj2" the
  // second. Both title fields point at the same floating picture.
  change["components"] = Json::array({Comp("fastchange", {{"changescene", "/Floating"}, {"obj2", "/Objects/Set2"},
                                                          {"skeleUnit", "/Laki"}, {"spineharf", "/Floating"},
                                                          {"kalame2", "/Word2"}, {"GameManager", "/Objects/Set1"}})});
  objects.push_back(change);
  // A notice with its close button.
  Json canvas = Canvas("NoticeCanvas", 20);
  Json toast = UiImage("Notice", 0, 330, 900, 260, Pic("cl_note"));
  toast["children"] = Json::array({Label("Text", -40, 0, 700, 200, "روی گربه بزن", 64, "#5d4037"),
                                   Button("Close", 380, 60, 110, Pic("cl_close"),
                                          Json::array({Call("/NoticeCanvas/Notice", "deactiveme", "hide")}))});
  // The script sits on the notice and names the notice itself as what to hide. The close button
  // above calls it there.
  toast["components"].push_back(Comp("deactiveme", {{"toast", "/NoticeCanvas/Notice"}}));
  canvas["children"] = Json::array({toast});
  objects.push_back(canvas);
  Json winner = Hide(Picture("Winner", "cl_trophy", 0, 0.3, 3, 30));
  // This trophy cannot be touched. The level is won by the second right answer, which is why the
  // controller gets finalAnim 2.
  objects.push_back(winner);
  objects.push_back(Controller(3, 2, {{"WinCharacter", "/Winner"}, {"Objects", "/Objects"},
                                      {"floatingNumber", "/Floating"}, {"floatingAnimal", "/Floating"},
                                      {"backplay", "/Laki"}, {"spineAnimal", Json::array({"/Laki", "/Friend"})}}));
  Write(outDir, "classic_puzzle_2", objects);
}

// The player's name on a plate at the top, for a parent to type: tapping
// the plate takes typed text, the tick saves it; the plate shows it again
// on every later visit.
Json NamePlate() {
  Json canvas = Canvas("NameCanvas", 20);
  Json plate = UiImage("Plate", 540, 470, 440, 100, Pic("cl_name_plate"));
  // Component 1 is the picture that UiImage puts there, so this line depends on the order in the
  // kit. With the aspect set free, the plate's picture fills the whole 440 by 100.
  plate["components"][1]["preserveAspect"] = false;
  plate["components"].push_back(Comp("Button", {{"onClick", Json::array({Call("/NameCanvas/Plate", "TextField", "Focus")})}}));
  // The typed text appears in the child "Value", which is also where the save script reads the
  // name from, so the three paths must agree. Names are limited to 24 characters.
  plate["components"].push_back(Comp("TextField", {{"textComponent", "/NameCanvas/Plate/Value"},
                                                   {"placeholder", "اسم کودک"}, {"maxCharacters", 24}}));
  plate["children"] = Json::array({Label("Value", 0, -4, 400, 90, "", 46, "#4e342e")});
  Json ok = Button("Ok", 265, 470, 90, Pic("cl_ok"), Json::array({Call("/NameCanvas/Save", "savename", "SaveUsername")}));
  // An object without a picture that only carries the save script. The tick calls it by path and
  // the plate does not, so leaving the text field alone does not save.
  Json save = Obj("Save");
  save["components"] = Json::array({Comp("savename", {{"nameOfText", "username"}, {"classSave", "usernamesaved"},
                                                      {"nameOfuser", "/NameCanvas/Plate/Value"},
                                                      {"input", "/NameCanvas/Plate"}})});
  canvas["children"] = Json::array({plate, ok, save});
  return canvas;
}

// The road: two screens wide, slid by a swipe, gliding after the turtle
// when it is let go. The turtle's house stands at its far end.
constexpr double kRoadLength = 19.2;  // how far the road slides
// The house is placed at 4 + 19.2 = 23.2 along the road. With the road slid fully, by -19.2, it
// stands at 4 on the screen.
constexpr double kHouseOnScreen = 4;  // where the house stops at the end

// Who walks the road, to which home, past what.
struct RoadLook {
  std::string character, home;
  std::vector<std::tuple<std::string, double, double, double>> sights;  // picture, x, y, size
};

Json Road(const RoadLook& look) {
  Json road = At("Road", 0, 0);
  // The swipe area is 38.4 wide around 9.6, so it reaches from -9.6 to 28.8: from the screen's
  // left edge at the start to its right edge at the end. A narrower one would leave parts of the
  // road that cannot be swiped.
  road["components"] = Json::array({Comp("ScrollStrip", {{"minX", -kRoadLength}, {"maxX", 0}, {"follow", "/Road/Turtle"},
                                                         {"followX", -2}}),
                                    BoxArea(19.2 + kRoadLength, 7, kRoadLength / 2, -1.9)});
  Json children = Json::array();
  Json path = At("Path", kRoadLength / 2, -4.3);
  path["components"] = Json::array({Sprite(Pic("cl_road"), 19.2 + kRoadLength, 1.8, 1)});
  children.push_back(path);
  // The sights get their names from this count, so each one is unique even when the same picture
  // comes several times.
  int k = 0;
  for (const auto& [picture, x, y, size] : look.sights)
    children.push_back(Picture("Sight" + std::to_string(k++), picture, x, y, size, 2));
  // "Turtle" and "khane" by name whoever walks to whichever home: the scene's
  // events and the drops find them so.
  Json turtle = Rigged("Turtle", look.character, -6.5, -3.4, 10);
  turtle["components"].push_back(BoxArea(2.2, 1.6));
  // "Steps" is an inactive looping sound that this script is given, along with the road it has to
  // slide while the walker is carried.
  turtle["components"].push_back(Comp("Draging", {{"HasRotation", true}, {"Sound", "/Sounds/Steps"}, {"Scroll", "/Road"}}));
  children.push_back(turtle);
  // "Beside" is placed relative to the house: 23.2 - 2.7 = 20.5 along the road and -1.9 - 1.4 =
  // -3.3 in height. That is 1.3 on the screen at the road's end and almost level with the walker's
  // -3.4.
  Json house = Picture("khane", look.home, kHouseOnScreen + kRoadLength, -1.9, 3.6, 4);
  house["components"].push_back(BoxArea(2.6, 2.6));
  // The walker, home, rests beside the door rather than in front of it.
  house["children"] = Json::array({At("Beside", -2.7, -1.4)});
  // This script takes the gift. The paths lead to the three buttons and the trophy outside the
  // road, so AddRoadEnd and RoadWinner have to be called for the same scene.
  house["components"].push_back(Comp("maindropController", {{"btn1", "/Buttons/Home"}, {"btn2", "/Buttons/Again"},
                                                            {"btn3", "/Buttons/Bye"}, {"nextTarget", "/Winner"}}));
  // This script takes the walker. It knows where to rest it, where the strip has to stop (4 on the
  // screen) and what to show then: the gift, which bears the same name as the house.
  house["components"].push_back(Comp("DragGoal", {{"character", "/Road/Turtle"}, {"strip", "/Road"},
                                                  {"stripX", kHouseOnScreen}, {"place", "/Road/khane/Beside"},
                                                  {"show", Json::array({"/Objects/khane"})},
                                                  {"sound", "/Sounds/Home"}}));
  children.push_back(house);
  road["children"] = children;
  return road;
}

// Something to pass on the way, so the sliding shows.
const RoadLook kTurtleRoad = {"cl_turtle", "cl_house",
                              {{"cl_tree", -7.5, -1.3, 2.6}, {"cl_tulip", -3.8, -2.6, 1}, {"cl_tree", 1.5, -1.1, 3},
                               {"cl_mushroom", 4.6, -2.7, 1}, {"cl_arrow", 5.8, -1.4, 1.2}, {"cl_tree", 11, -1.2, 2.8},
                               {"cl_tulip", 14.6, -2.6, 1}, {"cl_tree", 17.5, -1.1, 3}, {"cl_tulip", 25.6, -2.7, 1}}};

// What the road's end brings: the gift `gift` (hidden until the walker is
// home, then carried into the home) on its shelf, the way on (home, again,
// goodbye) and the trophy that ends the level.
void AddRoadEnd(Json& objects, const std::string& guide, const std::string& gift) {
  Json obj = Obj("Objects");
  obj["components"] = Json::array({SoundSource(Voice(guide))});
  // The gift is hidden until the walker is home, so it cannot be carried too early. Its name has
  // to be "khane", as the house's is.
  Json key = Hide(Picture("khane", gift, -6, 3, 1.4, 12));
  key["components"].push_back(BoxArea(1.2, 1.2));
  key["components"].push_back(Kinematic());
  // Unlike the drops of the sorting levels this one gets no "Empty" and "Full", because the house
  // has no such children.
  key["components"].push_back(Comp("DrageQollab", {{"laki", "/Laki"}, {"pop", "/Objects/khane/Bubble"},
                                                   {"bubble", "/Sounds/Pop"}, {"snd", "/Sounds/Right"},
                                                   {"onCaught", Json::array({Call("/Level", "GameControlerN", "puzzlechange")})}}));
  key["children"] = Json::array({Hide(Picture("Bubble", "cl_bubble", 0.6, 0.6, 0.8, 13))});
  // The road is the ground the child sees; the gift lands on it.
  Json ground = Ground("zamin", 0, -4.1, 19.2);
  // Takes out the shelf picture and leaves the box, so the gift has something to land on while the
  // child sees only the road.
  ground["components"].erase(0);
  obj["children"] = Json::array({Ground("1", -6, 2.2, 3), ground, key});
  objects.push_back(obj);
  // All three start hidden and are drawn at order 31, just above the trophy at 30. Their paths are
  // the ones the house was given.
  Json buttons = Obj("Buttons");
  Json homeB = Hide(Picture("Home", "cl_home", -2, 1.2, 1.4, 31));
  homeB["components"].push_back(BoxArea(1.4, 1.4));
  homeB["components"].push_back(Comp("UIManagerN", {{"button", 0}, {"SceneName", "main"}}));
  Json again = Hide(Picture("Again", "cl_again", 0, 1.2, 1.4, 31));
  again["components"].push_back(BoxArea(1.4, 1.4));
  again["components"].push_back(Comp("UIManagerN", {{"button", 1}}));
  // This one has no touch area: it is a picture with a voice, and it speaks when it is shown.
  Json bye = Hide(Picture("Bye", "cl_speech", 2, 1.2, 1.4, 31));
  bye["components"].push_back(SoundSource(Voice("cl_bye"), true));
  buttons["children"] = Json::array({homeB, again, bye});
  objects.push_back(buttons);
}

void AddRoadSounds(Json& objects, const std::string& homeVoice) {
  AddLevelSounds(objects);
  // Built by hand because SoundObject has no way to set the flags or the inactive state. The clip
  // loops from the moment the object is switched on, so switching the object on and off starts and
  // ends the steps.
  objects.back()["children"].push_back(Json{{"name", "Steps"}, {"active", false},
                                            {"components", Json::array({SoundSource("sounds/drag_loop.wav", true, true)})}});
  objects.back()["children"].push_back(SoundObject("Home", Voice(homeVoice)));
}

Json RoadWinner() {
  // Not a child of the road, so it does not slide. Its x is the house's final place on the screen,
  // and its lower edge, 1.6 - 1.1 = 0.5, is just above the house's top at -0.1.
  Json winner = Hide(Picture("Winner", "cl_trophy", kHouseOnScreen, 1.6, 2.2, 30));
  winner["components"].push_back(BoxArea(2.2, 2.2));
  winner["components"].push_back(Comp("TouchGame", {{"trueChoice", true}, {"win", "/Sounds/Right"},
      {"onChosen", Json::array({Call("/Level", "GameControlerN", "WinFinal")})}}));
  return winner;
}

// The turtle is carried along the road to its house; then the key goes
// into the house, which shows the way on and the trophy.
void WritePuzzle3(const std::string& outDir) {
  Json objects = Json::array();
  AddFrame(objects, {"c4", "time4", "lock5", 5, 10, 4});
  // Includes AddLevelSounds, so a road level must not call that one as well, or it would have two
  // "Sounds" objects.
  AddRoadSounds(objects, "cl_turtle_home");
  objects.push_back(Rigged("Laki", "cl_child", 8, -2.6, 9));
  objects.push_back(Road(kTurtleRoad));
  AddRoadEnd(objects, "cl_guide_turtle", "cl_key");
  objects.push_back(Floating("cl_star", 0, 4, "cl_well_done"));  // not a second key
  objects.push_back(RoadWinner());
  objects.push_back(NamePlate());
  // Kind 2 with one step. Its second title field is called FloatingNumber2, where the four-piece
  // puzzle uses FloatingNumber.
  objects.push_back(Controller(2, 1, {{"WinCharacter", "/Winner"}, {"Objects", "/Objects"},
                                      {"floatingNumber", "/Floating"}, {"FloatingNumber2", "/Floating"},
                                      {"backplay", "/Laki"}, {"spineAnimal", Json::array({"/Laki"})}}));
  Write(outDir, "classic_puzzle_3", objects);
}

// --- the table's levels ------------------------------------------------------

LevelFrame FrameOf(const ClassicLevelRow& row) {
  // Row 7 gives "c7", "time7", "lock8", next level 8, 15 coins and island 7. The `true` leaves it
  // to LevelEnd to store the island, as no table level does so itself.
  const std::string n = std::to_string(row.number);
  return {"c" + n, "time" + n, "lock" + std::to_string(row.number + 1), row.number + 1, row.coins, row.island, true,
          row.background};
}

// No touch area here, because the choosing levels end without a touch on the trophy. WriteSort
// adds one to its copy.
Json Winner() { return Hide(Picture("Winner", "cl_trophy", 0, 0.3, 3, 30)); }

// Which one is it? One round, or two, the second set coming in as soon as
// the first right picture is touched.
void WriteChoose(const std::string& outDir, const ClassicLevelRow& row) {
  // The row must have at least one round, since rounds[0] is read without a test. A second round
  // adds the hidden set, its question and the object that switches between them.
  const bool twoRounds = row.rounds.size() > 1;
  Json objects = Json::array();
  AddFrame(objects, FrameOf(row));
  AddLevelSounds(objects);
  // Has to come straight after AddLevelSounds, while "Sounds" is still the last object. The names
  // count from 1, as the sets do.
  for (size_t r = 0; r < row.rounds.size(); ++r)
    objects.back()["children"].push_back(SoundObject("Answer" + std::to_string(r + 1), Voice(row.rounds[r].answer)));
  objects.push_back(Rigged("Laki", "cl_child", 7.6, -2.6, 9));
  objects.push_back(Rigged("Friend", "cl_friend", -7.8, -2.8, 9));
  objects.push_back(Picture("Question", row.rounds[0].question, 0, 3.4, 1.6, 8));
  Json obj = Obj("Objects");
  obj["components"] = Json::array({SoundSource(Voice(row.rounds[0].guide))});
  for (size_t r = 0; r < row.rounds.size(); ++r) {
    Json onRight = Json::array({Call("/Level", "GameControlerN", "finalchange")});
    // Only the first of two rounds brings in the next set. With a single round there is no
    // "/Change" in the scene, so the call is left out.
    if (r == 0 && twoRounds) onRight.push_back(Call("/Change", "fastchange", "faaast"));
    Json set = Obj("Set" + std::to_string(r + 1));
    if (r > 0) {
      // The later set stays out of sight and out of reach until the first is answered, and its
      // guide is spoken when it appears.
      set = Hide(set);
      set["components"] = Json::array({SoundSource(Voice(row.rounds[r].guide), true)});
    }
    // A right picture hides the question of its own round: "/Question" in the first and "/Word2"
    // in the second.
    for (const ClassicItem& item : row.rounds[r].items)
      set["children"].push_back(Choice(item.name, item.picture, item.x, item.y, item.right,
                                       "Answer" + std::to_string(r + 1), item.right ? onRight : Json(nullptr),
                                       item.size, r == 0 ? "/Question" : "/Word2"));
    obj["children"].push_back(set);
  }
  objects.push_back(obj);
  objects.push_back(Floating(row.title, -6.2, 3.4, row.goodbye));
  if (twoRounds) {
    objects.push_back(Hide(Picture("Word2", row.rounds[1].question, 0, 3.4, 1.6, 9)));
    Json change = Obj("Change");
    change["components"] = Json::array({Comp("fastchange", {{"changescene", "/Floating"}, {"obj2", "/Objects/Set2"},
                                                            {"skeleUnit", "/Laki"}, {"spineharf", "/Floating"},
                                                            {"kalame2", "/Word2"}, {"GameManager", "/Objects/Set1"}})});
    objects.push_back(change);
  }
  objects.push_back(Winner());
  // One right picture per round, so the number of rounds is the number of answers needed to win.
  objects.push_back(Controller(3, static_cast<int>(row.rounds.size()),
                               {{"WinCharacter", "/Winner"}, {"Objects", "/Objects"}, {"floatingNumber", "/Floating"},
                                {"floatingAnimal", "/Floating"}, {"backplay", "/Laki"},
                                {"spineAnimal", Json::array({"/Laki", "/Friend"})}}));
  Write(outDir, ClassicLevelScene(row.number), objects);
}

// Touch every right picture: each counts once, a wrong one saddens the
// child; the level wins when all are found.
void WriteTapAll(const std::string& outDir, const ClassicLevelRow& row) {
  // Reads the first round and no other, and that round must exist, since front() on an empty list
  // is undefined.
  const ClassicRound& round = row.rounds.front();
  Json objects = Json::array();
  AddFrame(objects, FrameOf(row));
  AddLevelSounds(objects);
  objects.push_back(Rigged("Laki", "cl_child", 7.8, -3, 9));
  objects.push_back(Picture("Question", round.question, 0, 3.4, 1.8, 8));
  Json obj = Obj("Objects");
  obj["components"] = Json::array({SoundSource(Voice(round.guide))});
  Json set = Obj("Set1");
  int rights = 0;
  const Json onRight = Json::array({Call("/Level", "GameControlerN", "finalchange")});
  for (const ClassicItem& item : round.items) {
    // The winning count comes from the same flags that mark the pictures, so the two cannot drift
    // apart. Level 21 has four fruits among six pictures and therefore needs four touches.
    rights += item.right ? 1 : 0;
    // No voice and no question to hide: the question has to stay up while there are still right
    // pictures to find.
    set["children"].push_back(Choice(item.name, item.picture, item.x, item.y, item.right, "",
                                     item.right ? onRight : Json(nullptr), item.size, ""));
  }
  obj["children"] = Json::array({set});
  objects.push_back(obj);
  objects.push_back(Floating(row.title, -6.2, 3.4, row.goodbye));
  objects.push_back(Winner());
  objects.push_back(Controller(3, rights, {{"WinCharacter", "/Winner"}, {"Objects", "/Objects"},
                                           {"floatingNumber", "/Floating"}, {"floatingAnimal", "/Floating"},
                                           {"backplay", "/Laki"}, {"spineAnimal", Json::array({"/Laki"})}}));
  Write(outDir, ClassicLevelScene(row.number), objects);
}

// Four pieces on shelves, each carried onto the target of its own name
// (the four-piece puzzle); the trophy then ends the level.
void WriteSort(const std::string& outDir, const ClassicLevelRow& row) {
  Json objects = Json::array();
  AddFrame(objects, FrameOf(row));
  AddLevelSounds(objects);
  objects.push_back(Rigged("Laki", "cl_child", 8, -2.6, 9));
  Json obj = Obj("Objects");
  // Sort rows have a single round without pictures, and its guide is what is used here. The row's
  // pieces make up the rest.
  obj["components"] = Json::array({SoundSource(Voice(row.rounds.front().guide))});
  Json targets = Obj("Targets");
  Json drops = Obj("Pieces");
  Json children = Json::array();
  std::vector<std::string> pieces;
  const char* shelves[] = {"1", "2", "3"};  // the names a falling piece lands on
  // Every piece yields four things that belong together: its target, the drop itself, its path for
  // the controller and a shelf at its own x. All of them use the piece's name except the shelf.
  for (size_t i = 0; i < row.pieces.size(); ++i) {
    const ClassicPiece& p = row.pieces[i];
    Json t = Picture(p.piece.name, p.target, p.targetX, -3, 2.2, 4);
    t["components"].push_back(BoxArea(1.6, 1.2));
    // "Empty" has no picture here, because the target shows itself. It still has to exist, since
    // Drop points at it in every level of this kind.
    t["children"] = Json::array({At("Empty", 0, 0), Hide(Picture("Full", "cl_star", 0, 1.4, 0.9, 6))});
    targets["children"].push_back(t);
    drops["children"].push_back(Drop(p.piece.name, p.piece.picture, p.piece.x, p.piece.y,
                                     "/Objects/Targets/" + p.piece.name, "/Objects/Pieces"));
    pieces.push_back("/Objects/Pieces/" + p.piece.name);
    // With four pieces the shelf names run 1, 2, 3, 1, so two shelves share a name. What matters
    // is that the name is one a piece can land on.
    children.push_back(Ground(shelves[i % 3], p.piece.x, 2.2, 2.4));
  }
  children.push_back(Ground("zamin", 0, -4.6, 19.2));
  children.push_back(targets);
  children.push_back(drops);
  obj["children"] = children;
  objects.push_back(obj);
  objects.push_back(Floating(row.title, 0, 4, row.goodbye));
  Json winner = Winner();
  // Makes the trophy touchable, as in the first puzzle: after the last piece is in place, the
  // touch on it calls WinFinal.
  winner["components"].push_back(BoxArea(3, 3));
  winner["components"].push_back(Comp("TouchGame", {{"trueChoice", true}, {"win", "/Sounds/Right"},
      {"onChosen", Json::array({Call("/Level", "GameControlerN", "WinFinal")})}}));
  objects.push_back(winner);
  objects.push_back(Controller(1, 1, {{"WinCharacter", "/Winner"}, {"Objects", "/Objects"},
                                      {"floatingNumber", "/Floating"}, {"FloatingNumber", "/Floating"},
                                      {"backplay", "/Laki"}, {"spineNumbers", pieces},
                                      {"spineAnimal", Json::array({"/Laki"})}}));
  Write(outDir, ClassicLevelScene(row.number), objects);
}

// The long road home, as the turtle's, with the row's walker, home and gift.
void WriteRoad(const std::string& outDir, const ClassicLevelRow& row) {
  RoadLook look{row.road.character, row.road.home, {}};
  // Copies picture, place and size and drops the sights' names. Road counts them anew in the same
  // order.
  for (const ClassicItem& s : row.road.sights) look.sights.emplace_back(s.picture, s.x, s.y, s.size);
  Json objects = Json::array();
  AddFrame(objects, FrameOf(row));
  // Must come before anything that plays "/Sounds/Steps" or "/Sounds/Home" is of use: the road
  // built below refers to both by path.
  AddRoadSounds(objects, row.road.homeVoice);
  objects.push_back(Rigged("Laki", "cl_child", 8, -2.6, 9));
  objects.push_back(Road(look));
  AddRoadEnd(objects, row.road.guide, row.road.gift);
  objects.push_back(Floating(row.title, 0, 4, row.goodbye));
  objects.push_back(RoadWinner());
  objects.push_back(Controller(2, 1, {{"WinCharacter", "/Winner"}, {"Objects", "/Objects"},
                                      {"floatingNumber", "/Floating"}, {"FloatingNumber2", "/Floating"},
                                      {"backplay", "/Laki"}, {"spineAnimal", Json::array({"/Laki"})}}));
  Write(outDir, ClassicLevelScene(row.number), objects);
}

}  // namespace

void WriteClassicLevelScenes(const std::string& outDir) {
  // Makes missing parent folders too and does nothing when the folder is already there. If it
  // cannot be made, it throws before any scene is written.
  fs::create_directories(outDir);
  WriteStory(outDir);
  WritePuzzle1(outDir);
  WritePuzzle2(outDir);
  WritePuzzle3(outDir);
  // The first four levels have writers of their own; the rest come from the table, one scene per
  // row.
  for (const ClassicLevelRow& row : ClassicLevelTable()) {
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new activity here. Without a case of its own, such a row would produce no scene and no
    // error.
    switch (row.activity) {
      case ClassicActivity::Choose: WriteChoose(outDir, row); break;
      case ClassicActivity::TapAll: WriteTapAll(outDir, row); break;
      case ClassicActivity::Sort: WriteSort(outDir, row); break;
      case ClassicActivity::Road: WriteRoad(outDir, row); break;
    }
  }
}

}  // namespace scenegen

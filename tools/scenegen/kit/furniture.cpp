/*
 * Builds the objects that the game scenes share: camera, touch relay, backdrop, coin counter,
 * buttons, panels and the controller. Each function returns a Json object and writes nothing; the
 * scene writer adds it to its own list. Buttons call methods by name on the given Controller, so
 * the scene also needs ControllerObject made from the same Controller, and that type has to offer
 * ShowPausePanel, HidePausePanel or ExitLevel, depending on the pieces used.
 */
#include "kit/furniture.h"

namespace scenegen::kit {

Json MainCamera(const std::string& backgroundColor) {
  Json camera = Obj("Main Camera");
  camera["tag"] = "MainCamera";
  camera["position"] = Json::array({0, 0, -10});
  // The board follows the screen as the canvases do (no bars on 4:3).
  camera["components"] = Json::array(
      {Comp("Camera", {{"orthographicSize", 5.4}, {"matchCanvas", true}, {"backgroundColor", backgroundColor}})});
  return camera;
}

Json TouchRelay() {
  Json relay = Obj("TouchRelay");
  relay["components"] = Json::array({Comp("MyTouchManager")});
  return relay;
}

// Starts hidden, so a scene that needs its backdrop at once has to set "active" itself, as the
// clocks scene does.
Json Board(const std::string& sprite) {
  Json board = Hidden("Board");
  // World units are canvas units / 100: the board covers what the canvases cover.
  board["components"] = Json::array({Comp("SpriteRenderer", {{"sprite", sprite},
                                                             {"size", Vec(kCoverWidth / 100, kCoverHeight / 100)},
                                                             {"sortingLayer", "Background"}})});
  return board;
}

namespace {

// The coin and the count on a light plate of their own, so the brown digits
// read on any board: a stall's red awning, a green card table.
Json CoinCounter(const Path& parent) {
  // The counter's component finds its label by path, so `parent` must be the canvas this object is
  // put into, and the names "Coins" and "Count" must match the path below.
  Json coins = At("Coins", 0, 470);
  coins["children"] = Json::array({UiImage("Plate", 15, 0, 360, 130, "pictures/shell/coin_plate.png", false),
                                   UiImage("CoinIcon", -70, 0, 110, 110, "pictures/shell/coin.png", false),
                                   Label("Count", 70, 0, 200, 110, "0", 72, "#7a4b00", false)});
  coins["components"] = Json::array({Comp("coinController", {{"mycoin", parent / "Coins" / "Count"}})});
  return coins;
}

}  // namespace

// Its pause button only asks the controller to show the panel, so a scene using this canvas needs
// PausePanel as well.
Json BoardCanvas(const Controller& game) {
  Json canvas = Canvas(kBoardCanvas.name(), 5);
  canvas["children"] = Json::array({CoinCounter(kBoardCanvas), UiButton("PauseButton", -840, 440, 150,
                                                                        "pictures/shell/button_pause.png", game,
                                                                        "ShowPausePanel")});
  return canvas;
}

// Takes the same canvas name as BoardCanvas, so a scene uses one or the other. Here the button
// leaves the level directly, with no pause panel between.
Json HomeCanvas(const Controller& game) {
  Json canvas = Canvas(kBoardCanvas.name(), 5);
  canvas["children"] = Json::array({CoinCounter(kBoardCanvas), HomeButton(game)});
  return canvas;
}

// Stands exactly where BoardCanvas puts its pause button, at (-840, 440) with size 150, so the two
// would cover each other on one canvas.
Json HomeButton(const Controller& game, const std::string& name) {
  return UiButton(name, -840, 440, 150, "pictures/shell/button_home.png", game, "ExitLevel");
}

Json PausePanel(const Controller& game, const std::string& menuMethod, const std::string& menuSprite) {
  Json pause = Hidden("Pause");
  Json dim = Obj("Dim");
  dim["components"] = Json::array({Rect(kCoverWidth, kCoverHeight), Comp("Image", {{"color", "#00000088"}})});
  pause["children"] = Json::array({dim, UiImage("Panel", 0, 0, 900, 700, "pictures/shell/pause_panel.png")});
  // Without a menu method there are two buttons of size 220 at -170 and 170. With one, a third
  // takes the middle, so they shrink to 200 and stand at -250, 0 and 250, which leaves 50 between
  // neighbours. `menuSprite` is used only in that case.
  if (menuMethod.empty()) {
    pause["children"].push_back(UiButton("Resume", -170, -90, 220, "pictures/shell/play_button.png", game, "HidePausePanel"));
    pause["children"].push_back(UiButton("Home", 170, -90, 220, "pictures/shell/button_home.png", game, "ExitLevel"));
  } else {
    pause["children"].push_back(UiButton("Resume", -250, -90, 200, "pictures/shell/play_button.png", game, "HidePausePanel"));
    pause["children"].push_back(UiButton("Menu", 0, -90, 200, menuSprite, game, menuMethod));
    pause["children"].push_back(UiButton("Home", 250, -90, 200, "pictures/shell/button_home.png", game, "ExitLevel"));
  }
  // Order 20 against the board canvas's 5 puts the pause panel over the board's buttons. Only the
  // inner "Pause" object is hidden, so that is the one a controller's pausePanel field has to
  // name.
  Json canvas = Canvas("PauseCanvas", 20);
  canvas["children"] = Json::array({pause});
  return canvas;
}

namespace {

Json FrontAnimation(const std::string& name, const std::string& rig, int sortingOrder) {
  Json o = Hidden(name);
  o["components"] = Json::array(
      {Comp("SkeletalAnimation", {{"skeletonData", rig}, {"sortingLayer", "Front"}, {"sortingOrder", sortingOrder}})});
  return o;
}

}  // namespace

Json WinStars() { return FrontAnimation("WinStars", "rigs/star_burst.rig", 20); }

// Only the last part of `path` is used, as the object's name; the caller must add the panel where
// the whole path leads. The stars are a child with order 10 against the mascot's 20, so they burst
// behind it, and their scale multiplies with the panel's: 0.9 times 1.35 is 1.215.
Json MascotWinPanel(const Path& path, double x, double y) {
  Json panel = Hidden(path.name());
  panel["position"] = Vec(x, y);
  panel["scale"] = Json::array({0.9, 0.9, 1});
  panel["components"] = Json::array({Comp("SkeletalAnimation", {{"skeletonData", "rigs/mascot.rig"},
                                                                {"startingAnimation", "idle"},
                                                                {"sortingLayer", "Front"},
                                                                {"sortingOrder", 20}})});
  Json stars = Obj("Stars");
  stars["scale"] = Json::array({1.35, 1.35, 1});
  stars["components"] = Json::array({Comp("SkeletalAnimation", {{"skeletonData", "rigs/star_burst.rig"},
                                                                {"sortingLayer", "Front"},
                                                                {"sortingOrder", 10}})});
  panel["children"] = Json::array({stars});
  return panel;
}

// Order 30 keeps the hand in front of the win animations, which use 20 on the same layer.
Json TutorialHand() { return FrontAnimation("Hand", "rigs/hand.rig", 30); }

Json DownloadPanel(const Json& closeCalls) {
  Json panel = Hidden("Download");
  Json dim = Obj("Dim");
  dim["components"] = Json::array({Rect(kCoverWidth, kCoverHeight), Comp("Image", {{"color", "#00000088"}})});
  // A flat card inside the picture's rounded edge, drawn at once: a large
  // picture is drawn only once it has arrived whole, and the title must not
  // stand on the dimmed screen alone meanwhile.
  Json backing = Obj("Backing");
  backing["components"] = Json::array({Rect(860, 500), Comp("Image", {{"color", "#fff4dc"}, {"raycastTarget", false}})});
  Json box = UiImage("Panel", 0, 0, 1100, 640, "pictures/shell/panel.png");
  // Index 1 relies on UiImage listing its Image component second, after the rectangle. Turning the
  // aspect off lets the picture fill the whole 1100 by 640, so the 860 by 500 backing stays inside
  // it with 120 free at each side and 70 above and below.
  box["components"][1]["preserveAspect"] = false;
  Json failed = Label("Failed", 0, 95, 960, 110, "دانلود نشد. دوباره امتحان کن.", 62, "#d32f2f");
  // The failure text starts switched off and has its own row, at 95 between the title at 200 and
  // the bar at -10, so showing it moves nothing else.
  failed["active"] = false;
  Json bar = At("Bar", 0, -10);
  bar["components"] = Json::array({Rect(760, 70), Comp("Slider", {{"fillColor", "#4cc14c"}})});
  // The order of the children matters: the dimming, the backing and the panel picture come first
  // so that the texts, the bar and the close button lie over them.
  panel["children"] = Json::array({dim, backing, box, Label("Title", 0, 200, 860, 120, "آوردن بازی تازه", 70, "#5a3e8c"),
                                   failed, bar, Label("Percent", 0, -100, 400, 90, "0%", 56, "#333333", false),
                                   Label("Size", 0, -185, 900, 80, "", 44, "#000000", false),
                                   Button("Close", 455, 225, 140, "pictures/shell/button_no.png", closeCalls)});
  return panel;
}

Json ControllerObject(const Controller& game, const Json& fields) {
  // The object's name and its component's type both come from `game`, the same value the buttons
  // are given, so their calls reach this object.
  Json o = Obj(game.name);
  o["components"] = Json::array({Comp(game.type, fields)});
  return o;
}

}  // namespace scenegen::kit

/*
 * Builds the objects that game scenes have in common: camera, touch relay, backdrop, coin counter,
 * pause panel, win animations and the game's controller. Each function returns a finished Json
 * object and keeps no state, so a scene writer is free to adjust it before adding it to its list.
 * Buttons take the same Controller that ControllerObject is built from, which is how they are tied
 * to the game's methods.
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

// Starts hidden; a scene that needs its board from the beginning sets "active" itself, as the
// Clocks scene does.
Json Board(const std::string& sprite) {
  Json board = Hidden("Board");
  // World units are canvas units / 100: the board covers what the canvases cover.
  board["components"] = Json::array({Comp("SpriteRenderer", {{"sprite", sprite},
                                                             {"size", Vec(kCoverWidth / 100, kCoverHeight / 100)},
                                                             {"sortingLayer", "Background"}})});
  return board;
}

namespace {

// The parent must be the path of the canvas this object is put into, because the counter component
// finds its label through parent / "Coins" / "Count".
Json CoinCounter(const Path& parent) {
  Json coins = At("Coins", 0, 470);
  coins["children"] = Json::array({UiImage("CoinIcon", -70, 0, 110, 110, "pictures/shell/coin.png", false),
                                   Label("Count", 70, 0, 200, 110, "0", 72, "#7a4b00", false)});
  coins["components"] = Json::array({Comp("coinController", {{"mycoin", parent / "Coins" / "Count"}})});
  return coins;
}

}  // namespace

// The pause button calls ShowPausePanel on the game's controller. It has the same place and size
// as HomeButton, so a canvas with both would have one covering the other.
Json BoardCanvas(const Controller& game) {
  Json canvas = Canvas(kBoardCanvas.name(), 5);
  canvas["children"] = Json::array({CoinCounter(kBoardCanvas), UiButton("PauseButton", -840, 440, 150,
                                                                        "pictures/shell/button_settings.png", game,
                                                                        "ShowPausePanel")});
  return canvas;
}

Json HomeButton(const Controller& game, const std::string& name) {
  return UiButton(name, -840, 440, 150, "pictures/shell/button_home.png", game, "ExitLevel");
}

// Builds the panel on a canvas of its own at order 20, above the board canvas at 5. An empty
// menuMethod gives two buttons, Resume and Home; otherwise a Menu button that calls menuMethod
// stands between them, and only then is menuSprite used.
Json PausePanel(const Controller& game, const std::string& panelSprite, const std::string& menuMethod,
                const std::string& menuSprite) {
  Json pause = Hidden("Pause");
  Json dim = Obj("Dim");
  // The dimming sheet is as large as the full cover area and comes before the panel among the
  // children.
  dim["components"] = Json::array({Rect(kCoverWidth, kCoverHeight), Comp("Image", {{"color", "#00000088"}})});
  pause["children"] = Json::array({dim, UiImage("Panel", 0, 0, 900, 700, panelSprite)});
  if (menuMethod.empty()) {
    pause["children"].push_back(UiButton("Resume", -170, -90, 220, "pictures/shell/play_button.png", game, "HidePausePanel"));
    pause["children"].push_back(UiButton("Home", 170, -90, 220, "pictures/shell/button_home.png", game, "ExitLevel"));
  } else {
    // Three buttons need a smaller size to fit: 200 wide and 250 apart, they leave gaps of 50 and
    // reach 350 from the centre, inside the panel's half width of 450.
    pause["children"].push_back(UiButton("Resume", -250, -90, 200, "pictures/shell/play_button.png", game, "HidePausePanel"));
    pause["children"].push_back(UiButton("Menu", 0, -90, 200, menuSprite, game, menuMethod));
    pause["children"].push_back(UiButton("Home", 250, -90, 200, "pictures/shell/button_home.png", game, "ExitLevel"));
  }
  Json canvas = Canvas("PauseCanvas", 20);
  canvas["children"] = Json::array({pause});
  return canvas;
}

namespace {

// The object starts hidden and names no starting animation, so the choice of animation is left to
// the rig or the game.
Json FrontAnimation(const std::string& name, const std::string& rig, int sortingOrder) {
  Json o = Hidden(name);
  o["components"] = Json::array(
      {Comp("SkeletalAnimation", {{"skeletonData", rig}, {"sortingLayer", "Front"}, {"sortingOrder", sortingOrder}})});
  return o;
}

}  // namespace

Json WinStars() { return FrontAnimation("WinStars", "rigs/star_burst.rig", 20); }

// Only the last part of the path is used, as the object's name, so the caller must place the panel
// where the rest of the path says. The stars are its child, with order 10 behind the mascot's 20.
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

// Order 30 puts the hand above the win stars and the mascot, which share the "Front" layer at 20
// and below.
Json TutorialHand() { return FrontAnimation("Hand", "rigs/hand.rig", 30); }

// The object is named after game.name, the same Controller value the buttons are given, so both
// sides must be passed the same one.
Json ControllerObject(const Controller& game, const Json& fields) {
  Json o = Obj(game.name);
  o["components"] = Json::array({Comp(game.type, fields)});
  return o;
}

}  // namespace scenegen::kit

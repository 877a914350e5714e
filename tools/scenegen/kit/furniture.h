// What every game scene holds besides its game: the camera, the touch relay,
// the board's background, the board's canvas with the coin counter and the
// pause button, the pause panel, the star burst, the tutorial hand and the
// controller's object. Each returns a root object for the scene's list;
// the paths below are where they put what the controller refers to.
//
// The loading overlay and the fading screen are not here: they come from
// the start-up scene and live through every scene change.
#pragma once

#include <string>

#include "kit/objects.h"
#include "kit/ui.h"

namespace scenegen::kit {

inline const Path kBoard = "/Board";
inline const Path kBoardCanvas = "/BoardCanvas";
inline const Path kPauseButton = kBoardCanvas / "PauseButton";
inline const Path kPausePanel = Path("/PauseCanvas") / "Pause";
inline const Path kWinStars = "/WinStars";
inline const Path kTutorialHand = "/Hand";

// The one camera: orthographic, 10.8 units high, the aspect helper keeping
// the 16:9 board in view.
Json MainCamera(const std::string& backgroundColor);
// The touch relay the controller subscribes to.
Json TouchRelay();
// The board's background picture behind everything, hidden until the game
// shows its board.
Json Board(const std::string& sprite);
// The board's canvas: the coin counter at the top and the pause button in
// the top left corner.
Json BoardCanvas(const Controller& game);
// The board's canvas of a game without a pause: the coin counter at the
// top and the home button in the top left corner.
Json HomeCanvas(const Controller& game);
// The home button in the top left corner; `name` tells it from other homes.
Json HomeButton(const Controller& game, const std::string& name = "HomeButton");
// The pause panel of every game over a dimmed screen, hidden: an opaque
// plate under a pause sign, resume and home; with a menu method, a button
// between them that calls it (the game's own menu).
Json PausePanel(const Controller& game, const std::string& menuMethod = "", const std::string& menuSprite = "");
// The star burst of a finished task, hidden, drawn above the board.
Json WinStars();
// The final win, hidden at `path` and a position: the mascot jumping for
// joy in front of a burst of stars.
Json MascotWinPanel(const Path& path, double x, double y);
// The tutorial's pointing hand, hidden, drawn above everything.
Json TutorialHand();
// The pack manager's download panel over a dimmed screen, hidden: its
// title, the failure line (hidden), the bar, the percent and size lines,
// and a close button whose taps run `closeCalls`.
Json DownloadPanel(const Json& closeCalls);
// The controller's object with its one component.
Json ControllerObject(const Controller& game, const Json& fields);

}  // namespace scenegen::kit

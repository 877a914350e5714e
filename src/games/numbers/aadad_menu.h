// The numbers menu (scene "6_Numbers_Menu"): three picture buttons for the
// balloons, cards and bubbles games and a home button. The buttons hand
// their pack index to the scene's own pack manager (sub-menu mode: 0
// balloons, 1 cards, 2 bubbles), which downloads a missing pack and
// reports each scene it can open, stored or just downloaded; the menu
// opens it with OpenBallonsGame, OpenCardsGame or OpenBubblesGame. The
// first opening wins: the menu is leaving, and later taps do nothing.
//
// The back key closes the download panel while it is up and otherwise
// returns to the main menu.
#pragma once

#include <string>

#include "platform/core/action.h"
#include "kit/scene_controller.h"

namespace kudak {

class AssetBundleManager;

class AadadMenu : public SceneController {
  KUDAK_COMPONENT(AadadMenu)

  void Methods(MethodVisitor& m) override;
  void Start() override;

  void OpenBallonsGame(const std::string& name) { Open(name); }
  void OpenCardsGame(const std::string& name) { Open(name); }
  void OpenBubblesGame(const std::string& name) { Open(name); }
  void GoToMainMenu() { Open("Main_Menu"); }
  // The download panel's close button.
  void HideDownloadPanel();

 private:
  void Open(const std::string& name);
  void OnPackSceneReady(int i, const std::string& scene);
  AssetBundleManager* PackManager() const;
  bool leaving_ = false;
  Subscriptions packReady_;
};

}  // namespace kudak

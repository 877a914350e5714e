// A game's pause panel and its back-key steps. Show: the panel up, marked
// open, the back key closes it. Hide (the panel's resume button): the panel
// down, the mark cleared, the back key opens it again. Home leaves the
// level. Cover hides the panel for a screen that replaces it (a new play
// run) and keeps the mark, as a menu over the game does. What the panel
// stops is the playable scene's to decide (playable_scene.h).
#pragma once

#include "platform/core/ref.h"
#include "kit/scene_controller.h"

namespace kudak {

struct PausePanel {
  Ref<Object> pausePanel;  // optional
  bool isActivePausePanel = false;

  void Show(SceneController& game);
  void Hide(SceneController& game);
  void Home(SceneController& game) { game.ExitLevel(); }
  void Cover();
};

}  // namespace kudak

/*
 * Show and Hide change the open mark and the game's back step even when there is no panel object.
 */
#include "kit/pause_panel.h"

#include "platform/core/object.h"

namespace kudak {

void PausePanel::Show(SceneController& game) {
  if (Object* p = pausePanel.Get()) p->SetActive(true);
  isActivePausePanel = true;
  // The step keeps both addresses, so panel and game must outlive it.
  game.onBackButton = [this, &game] { Hide(game); };
}

void PausePanel::Hide(SceneController& game) {
  if (Object* p = pausePanel.Get()) p->SetActive(false);
  isActivePausePanel = false;
  game.onBackButton = [this, &game] { Show(game); };
}

void PausePanel::Cover() {
  if (!isActivePausePanel) return;
  if (Object* p = pausePanel.Get()) p->SetActive(false);
}

}  // namespace kudak

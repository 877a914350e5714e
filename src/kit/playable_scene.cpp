#include "kit/playable_scene.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kudak {

void PlayableScene::Awake() {
  SceneController::Awake();
  if (Object* panel = pause.pausePanel.Get()) {
    panel->SetUnscaledTime(true);
    HidePausePanel();  // from the first frame: the key may come before Start
  }
  onBackButton = [this] { ShowPausePanel(); };
}

void PlayableScene::OnEnable() {
  MyTouchManager::Subscribe(
      touches_, [this](Vec2 p) { OnPressed(p); }, [this](Vec2 p) { OnUpdated(p); },
      [this](Vec2 p) { OnReleased(p); });
}

void PlayableScene::OnDisable() { touches_.Clear(); }

void PlayableScene::ShowPausePanel() {
  if (winStarted_) return;
  pause.Show(*this);
  onBackButton = [this] { HidePausePanel(); };
  StopTime(pauseStopsTime);
}

void PlayableScene::HidePausePanel() {
  pause.Hide(*this);
  onBackButton = [this] { ShowPausePanel(); };
  StopTime(false);
}

// Only a stop this controller made is undone here: the scene may be
// stopped by something else.
void PlayableScene::StopTime(bool stop) {
  if (stop == stoppedTime_) return;
  stoppedTime_ = stop;
  world().SetSceneTimeScale(stop ? 0 : 1);
}

bool PlayableScene::Win(Sequence steps) {
  if (winStarted_ || !canPressBackButton) return false;  // once, and never on the way out
  winStarted_ = true;
  if (pause.isActivePausePanel) HidePausePanel();
  onBackButton = [] {};
  win_ = StartSequence(std::move(steps));
  return true;
}

void PlayableScene::LeaveAfterWin() {
  if (canPressBackButton) ExitLevel();
}

void PlayableScene::PlayableFields(FieldVisitor& v) {
  v("pausePanel", pause.pausePanel);
  v("isActivePausePanel", pause.isActivePausePanel);
  KitFields(v);
}

void PlayableScene::PlayableMethods(MethodVisitor& m) {
  KitMethods(m);
  m("ShowPausePanel", [this] { ShowPausePanel(); });
  m("HidePausePanel", [this] { HidePausePanel(); });
}

}  // namespace kudak

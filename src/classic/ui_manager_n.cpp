/*
 * Runs a classic level's button bar and its back key. Both components keep the sequence they start
 * in their own `load_` and ignore input while it runs, so one component cannot start two loads at
 * once. When a load fails its sequence ends, and the button or key responds again.
 */
#include "classic/ui_manager_n.h"

#include "classic/progress_load.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace kudak {

void UIManagerN::Fields(FieldVisitor& v) {
  v("button", button);
  v("SceneName", SceneName);
  v("pouse", pouse);
  v("playy", playy);
  v("loadingScreen", loadingScreen);
  v("slider", slider);
}

void UIManagerN::OnEnable() {
  touch_.Enable(*this, [this](Vec2) { Press(); });
}

void UIManagerN::Start() {
  audioThroughScene = world().Find("AudioThroughScene");
  // Subscribes again, since the touch relay may not have been awake at the first OnEnable.
  OnEnable();
}

void UIManagerN::Press() {
  // Covers the 0.2 s before a reload too, and blocks the codes that load nothing.
  if (load_.IsRunning()) return;
  switch (button) {
    case 0:
    case 6:
      load_ = StartSequence(LoadWithProgress_Co(world(), SceneName, loadingScreen, slider));
      break;
    case 1:
      load_ = StartSequence(Reload_Co());
      break;
    case 4:
      if (Object* music = audioThroughScene.Get()) world().Destroy(*music);
      if (Object* p = pouse.Get()) p->SetActive(false);
      if (Object* p = playy.Get()) p->SetActive(true);
      break;
    case 5:
    case 7:
      if (Object* p = playy.Get()) p->SetActive(true);
      break;
    default:
      break;
  }
}

Sequence UIManagerN::Reload_Co() {
  co_await Wait(0.2);
  world().System<SceneManager>().ReloadActiveScene();
}

void bk::Fields(FieldVisitor& v) {
  v("sceneName", sceneName);
  v("loadingScreen", loadingScreen);
  v("slider", slider);
}

void bk::Update() {
  if (!world().System<Input>().GetKeyDown(Key::Escape) || load_.IsRunning()) return;
  load_ = StartSequence(Back_Co());
}

Sequence bk::Back_Co() {
  co_await NextFrame();
  // Awaited rather than started separately, so `load_` counts as running until the load ends and a
  // second Escape is ignored.
  co_await LoadWithProgress_Co(world(), sceneName, loadingScreen, slider);
}

}  // namespace kudak

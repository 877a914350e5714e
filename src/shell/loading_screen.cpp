#include "shell/loading_screen.h"

#include "platform/core/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/world.h"
#include "shell/service_instance.h"

namespace kudak {

void LoadingScreen::Awake() {
  ClaimServiceInstance(instance, *this);
  if (Object* root = overlayRoot.Get()) root->SetActive(false);
}

void LoadingScreen::Update() {
  if (world().System<Input>().GetKeyDown(Key::L)) ShowLoadingScreen({}, 0);
}

void LoadingScreen::ShowLoadingScreen(Action onComplete, float delay) {
  StartSequence(ShowLoadingScreen_Co(std::move(onComplete), delay));
}

Sequence LoadingScreen::ShowLoadingScreen_Co(Action onComplete, float delay) {
  ShowLoadingScreen();
  const float waitingTime = 2;
  if (SkeletalAnimation* mascot = nimboraAnimation.Get()) {
    mascot->ClearTracks();
    mascot->SetAnimation(0, "animation", true);
  }
  co_await Wait(waitingTime / 2);
  Invoke(onComplete);
  co_await Wait(waitingTime + delay);
  // Sequences do not know of each other: the first to get here uncovers.
  HideLoadingScreen();
}

void LoadingScreen::LoadSceneCovered(const std::string& scene, float delay) {
  auto load = [scene] {
    if (World* w = World::Current()) w->Scenes().LoadScene(scene);
  };
  if (LoadingScreen* overlay = instance.Get()) overlay->ShowLoadingScreen(load, delay);
  else load();
}

void LoadingScreen::ShowLoadingScreen() {
  if (Object* root = overlayRoot.Get(); root && !root->activeSelf()) root->SetActive(true);
}

void LoadingScreen::HideLoadingScreen() {
  if (Object* root = overlayRoot.Get(); root && root->activeSelf()) root->SetActive(false);
}

}  // namespace kudak
